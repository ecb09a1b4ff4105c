/*
 * Shows the online database table in a modal, resizable dialog with a filter panel and buttons for
 * export, profile and upload. The dialog owns its GridModel, built from the online database
 * columns. The table is filled from outside through table() before exec, and the view shows it
 * with the saved column layout. Each show runs FormShow, which enables upload and profile from the
 * vehicle profile and refills the column box. Choosing a column fills the value box with that
 * column's texts, and Filter applies the pair to the table.
 */
#include "online/ui/onlinedbfrm.h"

#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "base/ui/settingswitch.h"
#include "grid/gridlayout.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "online/onlinedb.h"
#include "online/onlineprofile.h"
#include "online/ui/profilefrm.h"
#include "platform/platform.h"
#include "reports/gridexport.h"
#include "reports/ui/exportdialog.h"
#include "vehicle/steps.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// One section suffix serves both the load in the constructor and the save of the layout, so a
// saved layout comes back only while they stay equal.
const QString LayoutSuffix = QStringLiteral("TASK");

// Runs body under the trace label "onlinedbfrm." plus the handler name, e.g.
// onlinedbfrm.exportbtnClick.
void traced(const char *handler, const std::function<void()> &body) {
    HandlerTrace(QStringLiteral("onlinedbfrm.") + QLatin1String(handler), body);
}
} // namespace

QString Tonlinedbfrm::layoutPath() {
    return platform::programFile(QStringLiteral("onlinedbgrid.ini"));
}

Tonlinedbfrm::Tonlinedbfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : QDialog(parent), workspace_(workspace), commands_(commands),
      table_(std::make_unique<GridModel>(online::onlineDbColumns())) {
    setObjectName(QStringLiteral("onlinedbfrm"));
    setWindowTitle(QStringLiteral("Online Database View"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *Panel1 = named(new QWidget(this), "Panel1");
    uploadbtn =
        named(new QPushButton(QStringLiteral("Upload my Vehicle Data"), Panel1), "uploadbtn");
    profilebtn = named(new QPushButton(QStringLiteral("Profile"), Panel1), "profilebtn");
    exportbtn = named(new QPushButton(QStringLiteral("Export"), Panel1), "exportbtn");
    for (QPushButton *b : {uploadbtn, profilebtn, exportbtn}) {
        // The buttons are not auto-default, so Enter typed in the editable filter boxes does not
        // click one of them.
        b->setAutoDefault(false);
        // Room around the caption, which the style's own hint leaves too tight.
        b->setMinimumWidth(b->sizeHint().width() + 2 * b->fontMetrics().averageCharWidth());
    }
    autoupload = named(
        new QCheckBox(QStringLiteral("automatic upload when database or application is closed"),
                      Panel1),
        "autoupload");
    grp1 = named(new QGroupBox(QStringLiteral("Filter"), Panel1), "grp1");
    columnlbl = named(new QLabel(QStringLiteral("Column"), grp1), "columnlbl");
    valuelbl = named(new QLabel(QStringLiteral("Value"), grp1), "valuelbl");
    filter1 = named(new QComboBox(grp1), "filter1");
    filter2 = named(new QComboBox(grp1), "filter2");
    for (QComboBox *b : {filter1, filter2}) {
        b->setEditable(true);
        // NoInsert keeps typed text out of the item list, so filter1 holds exactly the column
        // headers that chosenColumn searches.
        b->setInsertPolicy(QComboBox::NoInsert);
        b->setMinimumContentsLength(14);
    }
    filterbtn = named(new QPushButton(QStringLiteral("Filter"), grp1), "filterbtn");
    filterbtn->setAutoDefault(false);
    auto *filters = new QGridLayout(grp1);
    filters->addWidget(columnlbl, 0, 0);
    filters->addWidget(valuelbl, 0, 1);
    filters->addWidget(filter1, 1, 0);
    filters->addWidget(filter2, 1, 1);
    filters->addWidget(filterbtn, 1, 2);

    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(uploadbtn);
    buttons->addWidget(profilebtn);
    buttons->addWidget(exportbtn);
    buttons->addStretch(1);
    left->addLayout(buttons);
    left->addWidget(autoupload);
    top->addLayout(left, 1);
    top->addWidget(grp1);

    NextGrid1 = named(new GridView(table_.get(), this), "NextGrid1");
    NextGrid1->setIndicatorVisible(true);
    NextGrid1->setRowSelect(true);
    NextGrid1->setRowDragging(true);
    NextGrid1->setColumnsHideable(true);
    NextGrid1->setFooterVisible(true);
    // Only the fuel consumption column gets red bold text, in every row; other cells keep their
    // format.
    NextGrid1->setCellFormatter([](int, int col, CellFormat &f) {
        if (col == online::FuelConsumption) {
            f.text = Qt::red;
            f.bold = true;
        }
    });
    popup = named(new QMenu(this), "popup");
    QMenu *administration = popup->addMenu(QStringLiteral("Administration"));
    administration->menuAction()->setObjectName(QStringLiteral("Administration1"));
    QAction *save = administration->addAction(QStringLiteral("Save Table Settings"));
    save->setObjectName(QStringLiteral("SaveTableSettings1"));
    // The menu opens at the click point: pos is in viewport coordinates and is mapped to the
    // screen.
    NextGrid1->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NextGrid1->table(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                popup->popup(NextGrid1->table()->viewport()->mapToGlobal(pos));
            });

    auto *column = new QVBoxLayout(this);
    column->addWidget(Panel1);
    column->addWidget(NextGrid1, 1);

    profilefrm = new Tprofilefrm(commands, this);

    // The uploads of exit, closing and New run the same step as this button.
    connect(uploadbtn, &QPushButton::clicked, this,
            [this] { workspace_.steps().run(Step::Upload); });
    connect(profilebtn, &QPushButton::clicked, this,
            [this] { traced("profilebtnClick", [this] { profilebtnClick(); }); });
    connect(exportbtn, &QPushButton::clicked, this,
            [this] { traced("exportbtnClick", [this] { exportbtnClick(); }); });
    connect(filterbtn, &QPushButton::clicked, this,
            [this] { traced("filterbtnClick", [this] { filterbtnClick(); }); });
    connect(save, &QAction::triggered, this,
            [this] { traced("SaveTableSettings1Click", [this] { SaveTableSettings1Click(); }); });
    connect(filter1, &QComboBox::currentIndexChanged, this, [this] { filter1Change(); });
    // A column name typed in full chooses the column as picking it does.
    connect(filter1, &QComboBox::editTextChanged, this, [this] {
        // filledColumn_ keeps keystrokes from refilling the value list. Once a column is chosen,
        // filter1Change runs again only when the text names another column or none.
        if (chosenColumn() != filledColumn_)
            filter1Change();
    });
    connect(autoupload, &QCheckBox::clicked, this,
            [this] { traced("autouploadClick", [this] { autouploadClick(); }); });

    // FormCreate: the saved column layout.
    if (QFileInfo::exists(layoutPath())) {
        // Without a saved file the model keeps its default columns; applyLayout makes the view
        // follow the loaded model.
        LoadGridLayoutFromIni(*table_, layoutPath(), LayoutSuffix);
        NextGrid1->applyLayout();
    }
    resize(1000, 600);
}

Tonlinedbfrm::~Tonlinedbfrm() = default;

void Tonlinedbfrm::showEvent(QShowEvent *event) {
    // FormShow runs before the base show, so the controls are up to date when the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

void Tonlinedbfrm::enableUpload() {
    const std::optional<IniFile> vehicle = openVehicleProfileIni(commands_.files());
    // Upload needs a complete profile; without a vehicle profile file the button stays off
    // whatever profileComplete returned.
    uploadbtn->setEnabled(profileComplete(vehicle));
    if (!vehicle)
        uploadbtn->setEnabled(false);
}

void Tonlinedbfrm::FormShow() {
    const bool open = openVehicleProfileIni(commands_.files()).has_value();
    enableUpload();
    profilebtn->setEnabled(open);
    filter1->clear();
    filter2->clear();
    // Headers are added in column order, so a filter1 index is the column index that chosenColumn
    // returns.
    for (const GridColumn &c : online::onlineDbColumns())
        filter1->addItem(c.header);
    // No column is chosen at first; the index change also runs filter1Change, which empties the
    // value box.
    filter1->setCurrentIndex(-1);
    autoupload->setChecked(settingsIni().readBool(Key::AutoUpload));
}

void Tonlinedbfrm::profilebtnClick() {
    // exec blocks until the profile dialog closes; the upload button is then checked again because
    // the profile may have changed.
    profilefrm->exec();
    enableUpload();
}

void Tonlinedbfrm::exportbtnClick() {
    TracedGridExportSource source(*table_, 18, QStringLiteral("mxAnyExport3"),
                                  QStringLiteral("onlinedbfrm"));
    runExport(this, source);
}

// The match is exact and case-sensitive: a header typed in another case gives -1.
int Tonlinedbfrm::chosenColumn() const {
    // A column box text that names no column chooses none.
    return filter1->findText(filter1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void Tonlinedbfrm::filter1Change() {
    filledColumn_ = chosenColumn();
    filter2->clear();
    filter2->setEditText(QString());
    // An empty column box leaves the value box empty.
    if (filter1->currentText().isEmpty())
        return;
    filter2->addItems(online::distinctColumnTexts(*table_, chosenColumn()));
    // Adding items to the empty box makes the first one current, so the value text is cleared
    // again.
    filter2->setEditText(QString());
}

void Tonlinedbfrm::filterbtnClick() {
    online::applyOnlineDbFilter(*table_, chosenColumn(), filter2->currentText());
}

void Tonlinedbfrm::autouploadClick() {
    storeSwitch(autoupload, Key::AutoUpload);
}

void Tonlinedbfrm::SaveTableSettings1Click() {
    // The path and suffix are the ones the constructor loads, so the saved layout returns when the
    // dialog is next built.
    SaveGridLayoutToIni(*table_, layoutPath(), LayoutSuffix);
}
