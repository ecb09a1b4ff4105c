/*
 * Builds the driver dialog from two group boxes laid out from caption/field rows, where each dated
 * field is a check box whose toggle enables its picker. OK first checks the six date pickers
 * through the base dialog's value fields. It then writes the driver cells into the target row of
 * the shared Drivers grid and, only when something changed, rewrites the driver name list, runs
 * the document reminder scan and saves. The reminder button checks the four document expiries with
 * its own ValueFields and puts the earliest ticked one into Document Expiration.
 */
#include "modules/trips/ui/driverfrm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/formatsettings.h"
#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "modules/records/recordcells.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/trips/driverdocuments.h"
#include "storage/drivernamelist.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

// Without a date the picker still gets today, so ticking the box later starts there. setChecked
// emits toggled, and so runs the box's handler, only on a change; the followBox call after it
// settles the picker when the box was already in that state.
void Tdriverfrm::DatedField::set(const std::optional<QDate> &date) const {
    setPickerDate(picker, date ? *date : QDate::currentDate());
    box->setChecked(date.has_value());
    followBox();
}

void Tdriverfrm::DatedField::followBox() const {
    picker->setEnabled(box->isChecked());
}

// An unticked field gives an empty cell whatever its picker shows; a ticked date is written in the
// settings' date form.
QString Tdriverfrm::DatedField::text() const {
    return box->isChecked() ? formatSettings().formatDate(picker->date()) : QString();
}

Tdriverfrm::DatedField Tdriverfrm::makeDatedField(const char *boxName, const char *pickerName,
                                                  const char *handler,
                                                  void (Tdriverfrm::*click)()) {
    DatedField f{named(new QCheckBox(this), boxName),
                 makeDatePicker(QLatin1String(pickerName), this)};
    // The picker starts disabled to match the unticked box, until set() or a tick brings both into
    // line.
    f.picker->setEnabled(false);
    // Ticking a box from code enables its picker as a click does.
    connect(f.box, &QCheckBox::toggled, this,
            [this, handler, click] { handle(handler, [this, click] { (this->*click)(); }); });
    return f;
}

Tdriverfrm::Tdriverfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("driverfrm"), QStringLiteral("Driver Form"), commands, parent),
      ws_(workspace) {

    basicGroup = named(new QGroupBox(QStringLiteral("Basic Infromation"), this), "basicGroup");
    documentsGroup = named(new QGroupBox(QStringLiteral("Documents"), this), "documentsGroup");

    drivername = named(new QLineEdit(this), "drivername");
    dateOfBirth = makeDatedField("yb", "yearofbirth", "ybClick", &Tdriverfrm::ybClick);
    placeofbirth = named(new QLineEdit(this), "placeofbirth");
    driveraddress = named(new QLineEdit(this), "driveraddress");
    driverphone = named(new QLineEdit(this), "driverphone");
    phoneprivate = named(new QLineEdit(this), "phoneprivate");
    driveremail = named(new QLineEdit(this), "driveremail");
    drivercomment = named(new QPlainTextEdit(this), "drivercomment");
    // Tab moves the focus on instead of typing a tab character, so the tab chain set below passes
    // through the comment box.
    drivercomment->setTabChangesFocus(true);
    drivercomment->setFixedHeight(64);
    icnumber = named(new QLineEdit(this), "icnumber");
    identityCard = makeDatedField("ic", "icexpiration", "icClick", &Tdriverfrm::icClick);
    dlnumber = named(new QLineEdit(this), "dlnumber");
    licence = makeDatedField("dl", "dlexpiration", "dlClick", &Tdriverfrm::dlClick);
    pnumber = named(new QLineEdit(this), "pnumber");
    passport = makeDatedField("p", "pexpiration", "pClick", &Tdriverfrm::pClick);
    dtcnumber = named(new QLineEdit(this), "dtcnumber");
    tachographCard = makeDatedField("dtc", "dtcexpiration", "dtcClick", &Tdriverfrm::dtcClick);
    setreminderbtn = named(
        new QPushButton(QStringLiteral("Set the Earliest Document Expiration Reminder Date"), this),
        "setreminderbtn");
    setreminderbtn->setAutoDefault(false);
    documentExpiration = makeDatedField("driverdoc", "driverdocexpiration", "driverdocClick",
                                        &Tdriverfrm::driverdocClick);

    // Lays out one group as a two-column grid from (caption, box, field) rows. A row with a box
    // puts box and field side by side in column 1. A row with an empty caption spans its field
    // over both columns (the reminder button). Any other row puts the caption left of its field.
    // Only the name gets the red mandatory caption.
    auto fill = [this](QGroupBox *group, auto rows) {
        auto *g = new QGridLayout(group);
        int r = 0;
        for (const auto &[label, box, field] : rows) {
            QLabel *l =
                field == drivername ? mandatoryCaption(label, group) : new QLabel(label, group);
            if (box) {
                auto *pair = new QHBoxLayout;
                pair->addWidget(box);
                pair->addWidget(field, 1);
                g->addWidget(l, r, 0);
                g->addLayout(pair, r++, 1);
            } else if (label.isEmpty()) {
                g->addWidget(field, r++, 0, 1, 2);
            } else {
                // The comment box is several lines high, so its caption sits at its top rather
                // than its middle.
                g->addWidget(l, r, 0, field == drivercomment ? Qt::AlignTop : Qt::Alignment());
                g->addWidget(field, r++, 1);
            }
        }
        g->setColumnMinimumWidth(1, 220);
    };
    using Row = std::tuple<QString, QWidget *, QWidget *>;
    fill(basicGroup, std::vector<Row>{
                         {QStringLiteral("Name"), nullptr, drivername},
                         {QStringLiteral("Date of Birth"), dateOfBirth.box, dateOfBirth.picker},
                         {QStringLiteral("Place of Birth"), nullptr, placeofbirth},
                         {QStringLiteral("Address"), nullptr, driveraddress},
                         {QStringLiteral("Phone official"), nullptr, driverphone},
                         {QStringLiteral("Phone private"), nullptr, phoneprivate},
                         {QStringLiteral("Email"), nullptr, driveremail},
                         {QStringLiteral("Comment"), nullptr, drivercomment},
                     });
    fill(documentsGroup,
         std::vector<Row>{
             {QStringLiteral("Identity Card Number"), nullptr, icnumber},
             {QStringLiteral("Identity Card Expiration"), identityCard.box, identityCard.picker},
             {QStringLiteral("Driver Licence Number"), nullptr, dlnumber},
             {QStringLiteral("Driver Licence Expiration"), licence.box, licence.picker},
             {QStringLiteral("Passport Number"), nullptr, pnumber},
             {QStringLiteral("Passport Expiration"), passport.box, passport.picker},
             {QStringLiteral("Digital Tachograph Card Number"), nullptr, dtcnumber},
             {QStringLiteral("Digital Tachograph Card Expiration"), tachographCard.box,
              tachographCard.picker},
             {QString(), nullptr, setreminderbtn},
             {QStringLiteral("Document Expiration"), documentExpiration.box,
              documentExpiration.picker},
         });

    auto *groups = new QHBoxLayout;
    groups->addWidget(basicGroup, 0, Qt::AlignTop);
    groups->addWidget(documentsGroup, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttonRow());
    // SetFixedSize pins the dialog to its layout's size hint, so the window fits both groups and
    // cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The focus follows the reading order: down the basic group, then the documents, each box
    // before its picker, with OK and Cancel last.
    setTabChain({drivername,
                 dateOfBirth.box,
                 dateOfBirth.picker,
                 placeofbirth,
                 driveraddress,
                 driverphone,
                 phoneprivate,
                 driveremail,
                 drivercomment,
                 icnumber,
                 identityCard.box,
                 identityCard.picker,
                 dlnumber,
                 licence.box,
                 licence.picker,
                 pnumber,
                 passport.box,
                 passport.picker,
                 dtcnumber,
                 tachographCard.box,
                 tachographCard.picker,
                 setreminderbtn,
                 documentExpiration.box,
                 documentExpiration.picker,
                 okbtn,
                 cancelbtn});

    // Pairs each of the six pickers with its driver column, so OK refuses while any of them holds
    // an unread date. A picker left disabled by its unticked box is not checked.
    valueFields(DriverCol::ValueColumns,
                {{dateOfBirth.picker, DriverCol::DateOfBirth},
                 {identityCard.picker, DriverCol::IdentityCardExpiration},
                 {licence.picker, DriverCol::DriverLicenceExpiration},
                 {passport.picker, DriverCol::PassportExpiration},
                 {tachographCard.picker, DriverCol::TachographCardExpiration},
                 {documentExpiration.picker, DriverCol::DocumentExpiration}});
    onOk([this] { okbtnClick(); });
    // The reminder is worked out only from expiry dates that read, as OK
    // takes them.
    expiryFields_.add(DriverCol::ValueColumns,
                      {{identityCard.picker, DriverCol::IdentityCardExpiration},
                       {licence.picker, DriverCol::DriverLicenceExpiration},
                       {passport.picker, DriverCol::PassportExpiration},
                       {tachographCard.picker, DriverCol::TachographCardExpiration}});
    // The reminder is set only when all four reachable expiries read. Otherwise the warning shows
    // and Document Expiration keeps what it had.
    onClick(setreminderbtn, "setreminderbtnClick", [this] {
        if (expiryFields_.read(this))
            setreminderbtnClick();
    });
}

// Each box handler only matches its picker to the box; it is reached through the toggled
// connection made in makeDatedField.
void Tdriverfrm::driverdocClick() {
    documentExpiration.followBox();
}
void Tdriverfrm::ybClick() {
    dateOfBirth.followBox();
}
void Tdriverfrm::icClick() {
    identityCard.followBox();
}
void Tdriverfrm::dlClick() {
    licence.followBox();
}
void Tdriverfrm::pClick() {
    passport.followBox();
}
void Tdriverfrm::dtcClick() {
    tachographCard.followBox();
}

void Tdriverfrm::setreminderbtnClick() {
    // Clearing first means a found date always ticks a cleared box, so toggled fires and the
    // driverdocClick handler runs. With no ticked expiry the field ends cleared, showing today.
    documentExpiration.set(std::nullopt);
    auto expiry = [](const DatedField &f) {
        // An unticked document counts as unset whatever its picker shows, so with only the licence
        // and passport ticked, just those two dates compete.
        return f.box->isChecked() ? std::optional<QDate>(f.picker->date()) : std::nullopt;
    };
    documentExpiration.set(earliestExpiry(
        {expiry(identityCard), expiry(licence), expiry(passport), expiry(tachographCard)}));
}

void Tdriverfrm::okbtnClick() {
    // An empty name returns before accept, so the dialog stays open and nothing is written; a name
    // made only of spaces passes this check.
    if (drivername->text().isEmpty())
        return;
    GridModel &drivers = ws_.grid(Module::Drivers);
    const int row = targetRow(drivers);
    if (row < 0)
        return; // the row being edited is gone; nothing to overwrite
    // The comment box's text goes through memoFieldText and memoCell into the single memo cell.
    const QString memo = memoCell(memoFieldText(drivercomment));
    // The entries follow the driver grid's column order from column 0, not the order of the form:
    // address, phone and email come before Document Expiration and the memo, and the date of birth
    // is ninth. Reordering them moves data into the wrong columns.
    const QString cells[DriverCol::Count] = {
        drivername->text(),   driveraddress->text(),     driverphone->text(),
        driveremail->text(),  documentExpiration.text(), memo,
        phoneprivate->text(), placeofbirth->text(),      dateOfBirth.text(),
        icnumber->text(),     identityCard.text(),       dlnumber->text(),
        licence.text(),       pnumber->text(),           passport.text(),
        dtcnumber->text(),    tachographCard.text()};
    // On an edit, false when every cell already held the same text.
    const bool changed = writeCells(drivers, row, cells);
    // The dialog closes before the follow-ups, so it also closes on an OK that changed nothing.
    accept();
    // An OK that changes nothing is no driver edit: no list, no check, no
    // save, so nothing of the shared database is asked about or copied.
    if (!changed)
        return;
    // The other dialogs offer the drivers from this list; a list that
    // could not be read holds only what was typed since.
    if (commands.driversShownAsRead())
        DriverNameList::write(drivers);
    // The scan is optional; when no scan has been set, this step is skipped.
    if (checkDriverDocDate)
        checkDriverDocDate();
    // Only an OK that changed the record gets this far, after the name list and the reminder scan.
    commands.saveIfAutoSave();
}
