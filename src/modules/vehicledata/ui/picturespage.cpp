/*
 * Lays out the vehicle pictures page: one Add and one Show button per slot, the picture view below
 * them, and a pop-up of four checkable display switches on the view. Add and Show work on the
 * vehicle set reached through the files handed over by attach; before that, or with no vehicle
 * open, they return at once. Adding stores the chosen file's path, relative to the network folder,
 * under a per-vehicle slot key in the vehicle's ini file, and showing reads that key back. The
 * switches write the program settings and the view's options together, and the pop-up re-reads the
 * settings each time it opens to set its marks.
 */
#include "modules/vehicledata/ui/picturespage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "modules/vehicledata/ui/vehiclepictureview.h"
#include "modules/vehicledata/vehiclepictures.h"
#include "storage/readonlyset.h"
#include "storage/vehiclefiles.h"

namespace {
// Indexed by slot number minus one; each list must hold at least VehiclePictures::Slots names,
// since both constructor loops read one name per slot.
const char *const addNames[] = {"openpicturebtn",  "savepictwobtn",   "savepicthreebtn",
                                "TntSpeedButton4", "TntSpeedButton5", "TntSpeedButton6"};
const char *const showNames[] = {"openpiconebtn",   "openpictwobtn",   "openpicthreebtn",
                                 "TntSpeedButton1", "TntSpeedButton2", "TntSpeedButton3"};

} // namespace

PicturesPage::PicturesPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TntTabSheet13"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *slotRow = new QHBoxLayout;
    // Makes one slot button captioned with its 1-based number, appends it to the row in call
    // order, and returns it so the caller can keep and connect it.
    auto button = [this, slotRow](const char *name, int n, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::number(n));
        b->setToolTip(hint);
        b->setMinimumWidth(32);
        slotRow->addWidget(b);
        return b;
    };
    slotRow->addWidget(new QLabel(QStringLiteral("Add:"), this));
    for (int i = 0; i < VehiclePictures::Slots; ++i) {
        addButtons[size_t(i)] = button(addNames[i], i + 1, QStringLiteral("Add Vehicle Picture"));
        // The index is captured by value, so each button calls addPicture with its own slot; the
        // trace name is the button's object name plus Click.
        connect(addButtons[size_t(i)], &QToolButton::clicked, this, [this, i] {
            HandlerTrace(mainfrmLabel(addNames[i]) + QStringLiteral("Click"),
                         [&] { addPicture(i + 1); });
        });
    }
    slotRow->addSpacing(24);
    slotRow->addWidget(new QLabel(QStringLiteral("Show:"), this));
    for (int i = 0; i < VehiclePictures::Slots; ++i) {
        showButtons[size_t(i)] = button(showNames[i], i + 1,
                                        i == 0 ? QStringLiteral("open Vehicle Picture")
                                               : QStringLiteral("Open Vehicle Picture"));
        // Show buttons follow the same pattern: button i shows slot i + 1.
        connect(showButtons[size_t(i)], &QToolButton::clicked, this, [this, i] {
            HandlerTrace(mainfrmLabel(showNames[i]) + QStringLiteral("Click"),
                         [&] { showPicture(i + 1); });
        });
    }
    slotRow->addStretch(1);
    layout->addLayout(slotRow);
    vehiclepicture = new VehiclePictureView(this);
    layout->addWidget(vehiclepicture, 1);

    picturepopup = new QMenu(this);
    picturepopup->setObjectName(QStringLiteral("picturepopup"));
    auto item = [this](const char *name, const char *caption) {
        QAction *a = picturepopup->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        return a;
    };
    Stretch1 = item("Stretch1", "Stretch");
    Proportional1 = item("Proportional1", "Proportional");
    Center1 = item("Center1", "Center");
    transparent1 = item("transparent1", "Transparent");
    // Pairs each switch item with its setting key, the key name actually written to the settings,
    // and the trace name of its handler.
    const struct {
        QAction *item;
        const SettingKey *key;
        const char *written, *handler;
    } switches[] = {
        {Stretch1, &Key::PictureStretch, "PictureStretch", "Stretch1Click"},
        // This switch has always written its key in this spelling;
        // keys are matched regardless of case.
        {Proportional1, &Key::PictureProportional, "Pictureproportional", "Proportional1Click"},
        {Center1, &Key::PictureCenter, "PictureCenter", "Center1Click"},
        {transparent1, &Key::PictureTransparent, "PictureTransparent", "transparent1Click"}};
    // Each lambda copies its table entry, because the table lives only until the constructor
    // returns.
    for (const auto &s : switches)
        connect(s.item, &QAction::triggered, this, [this, s] {
            HandlerTrace(mainfrmLabel(s.handler), [&] { switchClick(s.item, *s.key, s.written); });
        });
    // The marks are set from the stored settings just before the menu appears, so they show the
    // saved state rather than whatever was last clicked.
    connect(picturepopup, &QMenu::aboutToShow, this, [this] {
        HandlerTrace(mainfrmLabel("picturepopupPopup"), [this] { picturepopupPopup(); });
    });
    vehiclepicture->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click on the picture opens the switch menu at the cursor, mapped from view to screen
    // coordinates.
    connect(vehiclepicture, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { picturepopup->exec(vehiclepicture->mapToGlobal(pos)); });
}

void PicturesPage::setPictureOptions(bool center, bool stretch, bool transparent,
                                     bool proportional) {
    // The options are built in the brace order center, stretch, transparent, proportional;
    // setOptions repaints only when they differ from the current ones.
    vehiclepicture->setOptions({center, stretch, transparent, proportional});
}

void PicturesPage::showFile(const QString &path) {
    // An empty path means no picture, so the view is cleared instead of read.
    if (path.isEmpty()) {
        vehiclepicture->clear();
        return;
    }
    // An unreadable or non-picture file makes readPicture throw; catching it here leaves the view
    // empty rather than passing the error to the caller.
    try {
        vehiclepicture->setPicture(readPicture(path));
    } catch (const FqException &) {
        vehiclepicture->clear(); // a vehicle opens whatever its last picture holds
    }
}

void PicturesPage::addPicture(int slot) {
    // Without attached files a default-constructed set is checked instead; an empty set ends the
    // call with nothing asked or stored.
    const VehicleFileSet set = files_ ? files_->currentSet() : VehicleFileSet{};
    if (set.isEmpty())
        return;
    // Refused before a file is asked for, when the vehicle is open read-only
    // or its folder is no longer the one it was opened from.
    ReadOnlySet::refuseWrite(set.iniFile());
    // A place that does not allow writing ends the call silently, before any file dialog opens.
    if (!files_->placeAllowsWrite())
        return;
    const QString folder = networkFolder();
    const QString file = prompter().openFileName(
        QStringLiteral("Open"), folder, QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp)"));
    if (file.isEmpty())
        return;
    // A name that is not a regular file, such as a folder, clears the view and stores nothing.
    if (!QFileInfo(file).isFile()) {
        vehiclepicture->clear();
        return;
    }
    // Only a file under the network folder has a relative path to store; any other file is refused
    // with a message and the slot keeps its old path.
    const auto relative = relativePathUnder(folder, file);
    if (!relative) {
        prompter().error(mes(6));
        return;
    }
    const QString vehicle = set.vehicleName();
    // The vehicle name becomes part of the slot key, so it is checked before the key is built and
    // stored.
    VehiclePictures::checkVehicleName(vehicle);
    // Shown once it is stored: a picture the slot did not take is not shown.
    const auto picture = readPicture(file);
    // The picture is read before the path is stored, so a file that readPicture rejects throws
    // here and the slot is left unchanged.
    VehiclePictures::storeAdded(set.iniFile(), vehicle, VehiclePictures::slotKey(vehicle, slot),
                                *relative);
    vehiclepicture->setPicture(picture);
}

void PicturesPage::showPicture(int slot) {
    const VehicleFileSet set = files_ ? files_->currentSet() : VehicleFileSet{};
    if (set.isEmpty())
        return;
    const QString vehicle = set.vehicleName();
    const QString key = VehiclePictures::slotKey(vehicle, slot);
    const QString relative = VehiclePictures::stored(set.iniFile(), key);
    // A slot never filled, or one whose file has since gone, gives no existing file, and the call
    // then does nothing.
    const auto file = VehiclePictures::existingFile(networkFolder(), relative);
    if (!file)
        return;
    // If readPicture throws here, the record of the last shown picture below is left as it was.
    vehiclepicture->setPicture(readPicture(*file));
    // Showing is no change: a vehicle open read-only shows the picture
    // without keeping it as the last one.
    if (ReadOnlySet::refusal(set.iniFile()).isEmpty())
        VehiclePictures::storeShown(set.iniFile(), vehicle, relative);
}

void PicturesPage::switchClick(QAction *item, const SettingKey &key, const char *writtenName) {
    // A checkable item has flipped its mark before this runs: the mark now is
    // the opposite of what the menu showed.
    const bool on = item->isChecked();
    // The value is written under writtenName in the key's section, so the spelling in the switches
    // table is what ends up in the file.
    settingsIni().writeBool(key.sectionName(), QLatin1String(writtenName), on);
    VehiclePictureView::Options o = vehiclepicture->options();
    // Keys are told apart by address, not by value, so only the four Key constants select a
    // switch; any other key falls to the last branch and sets transparent.
    if (&key == &Key::PictureStretch)
        o.stretch = on;
    else if (&key == &Key::PictureProportional)
        o.proportional = on;
    else if (&key == &Key::PictureCenter)
        o.center = on;
    else
        o.transparent = on;
    vehiclepicture->setOptions(o);
}

void PicturesPage::picturepopupPopup() {
    const SettingsIni &ini = settingsIni();
    // Reading all four switches each time the menu opens keeps the marks in step with the settings
    // file.
    Stretch1->setChecked(ini.readBool(Key::PictureStretch));
    Proportional1->setChecked(ini.readBool(Key::PictureProportional));
    Center1->setChecked(ini.readBool(Key::PictureCenter));
    transparent1->setChecked(ini.readBool(Key::PictureTransparent));
}
