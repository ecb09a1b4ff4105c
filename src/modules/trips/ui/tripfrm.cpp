/*
 * Builds the trip dialog and turns its fields into one row of the trip grid. The constructor lays
 * captions and fields in a two-column grid, sets the tab order, tells the base dialog which
 * widgets hold value columns and connects the handlers through the base's traced wrappers. Each
 * showing refills the trip type and driver lists; typing in either odometer recomputes the
 * distance, and Calculate fills the cost from the fuel grid's footers. OK writes every column of
 * the target row at once and saves under auto-save only when a cell changed.
 */
#include "modules/trips/ui/tripfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/settingsini.h"
#include "modules/records/recordcells.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "modules/trips/tripcost.h"
#include "storage/drivernamelist.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/tripcolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

namespace {
// Plain caption for optional fields; the trip name alone gets mandatoryCaption.
QLabel *caption(const QString &text, QWidget *parent) {
    return new QLabel(text, parent);
}
} // namespace

Ttripfrm::Ttripfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("tripfrm"), QStringLiteral("Trip Form"), commands, parent),
      ws_(workspace) {

    tripname = named(new QLineEdit(this), "tripname");
    datefrom = makeDatePicker(QStringLiteral("datefrom"), this);
    dateto = makeDatePicker(QStringLiteral("dateto"), this);
    odometerfrom = named(new QLineEdit(this), "odometerfrom");
    odometerto = named(new QLineEdit(this), "odometerto");
    distance = named(new QLineEdit(this), "distance");
    from = named(new QLineEdit(this), "from");
    destination = named(new QLineEdit(this), "destination");
    triptype = named(new QComboBox(this), "triptype");
    // Editable so any text is accepted; NoInsert keeps typed text out of the list, which FormShow
    // refills anyway.
    triptype->setEditable(true);
    triptype->setInsertPolicy(QComboBox::NoInsert);
    driver = named(new QComboBox(this), "driver");
    driver->setEditable(true);
    driver->setInsertPolicy(QComboBox::NoInsert);
    cost = named(new QLineEdit(this), "cost");
    addfuelbtn = named(new QPushButton(QStringLiteral("Calculate"), this), "addfuelbtn");
    addfuelbtn->setToolTip(
        QStringLiteral("This will calculate an estimated cost from the fuel cost"));
    // Not auto-default, so tabbing onto Calculate does not make Enter press it.
    addfuelbtn->setAutoDefault(false);
    comment = commentBox(this, "comment");
    addnamebtn = addItemsButton(this);

    auto *grid = new QGridLayout;
    int row = 0;
    // Puts the caption in column 0 and the field in column 1, then moves down a row, so the call
    // order below is the order on screen.
    auto add = [&](const QString &label, QWidget *field, bool mandatory = false) {
        grid->addWidget(mandatory ? mandatoryCaption(label, this) : caption(label, this), row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(QStringLiteral("Trip Name"), tripname, true);
    add(QStringLiteral("Date From"), datefrom);
    add(QStringLiteral("Date To"), dateto);
    add(QStringLiteral("Odometer From"), odometerfrom);
    add(QStringLiteral("Odometer To"), odometerto);
    add(QStringLiteral("Distance"), distance);
    add(QStringLiteral("From"), from);
    add(QStringLiteral("Destination"), destination);
    add(QStringLiteral("Trip Type"), triptype);
    add(QStringLiteral("Driver"), driver);
    // The cost field and Calculate share one grid cell through a margin-less row widget, the field
    // taking the spare width.
    auto *costRow = new QWidget(this);
    auto *costLayout = new QHBoxLayout(costRow);
    costLayout->setContentsMargins(0, 0, 0, 0);
    costLayout->addWidget(cost, 1);
    costLayout->addWidget(addfuelbtn);
    add(QStringLiteral("Cost"), costRow);
    // The comment caption is top-aligned against the taller memo box, so it is placed by hand
    // rather than through add.
    grid->addWidget(caption(QStringLiteral("Comment"), this), row, 0, Qt::AlignTop);
    grid->addWidget(comment, row++, 1);
    grid->setColumnMinimumWidth(1, 260);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({addnamebtn}));
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order as the fields stand, the buttons after them.
    setTabChain({tripname, datefrom, dateto, odometerfrom, odometerto, distance, from, destination,
                 triptype, driver, cost, addfuelbtn, comment, okbtn, cancelbtn, addnamebtn});

    // Registers the date and number fields against their trip columns for the base dialog's value
    // handling; the texts, combos and comment are not listed.
    valueFields(TripCol::ValueColumns,
                {{datefrom, TripCol::DateFrom},
                 {dateto, TripCol::DateTo},
                 {odometerfrom, TripCol::OdometerFrom},
                 {odometerto, TripCol::OdometerTo},
                 {distance, TripCol::Distance},
                 {cost, TripCol::Cost}});
    onOk([this] { okbtnClick(); });
    onClick(addfuelbtn, "addfuelbtnClick", [this] { addfuelbtnClick(); });
    onClick(addnamebtn, "addnamebtnClick", [this] { addnamebtnClick(); });
    // Every keystroke in either odometer recomputes the distance, so a distance typed by hand is
    // replaced at the next odometer change.
    connect(odometerfrom, &QLineEdit::textChanged, this,
            [this] { handle("odometerfromChange", [this] { odometerfromChange(); }); });
    connect(odometerto, &QLineEdit::textChanged, this,
            [this] { handle("odometertoChange", [this] { odometertoChange(); }); });
}

void Ttripfrm::showEvent(QShowEvent *event) {
    // The base event runs first, so the dialog is already shown when FormShow sets focus and
    // refills the lists.
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

// The lists are refilled at every showing, so a driver or trip type added
// meanwhile is offered; the texts the opener set stay.
void Ttripfrm::FormShow() {
    tripname->setFocus();
    // Trip types come afresh from the shared value list each time.
    replaceItemsKeepingText(triptype, valueList().items(ValueListGroup::TripType));
    // Emptied first: when the driver names cannot be read, no stale names
    // stay on offer.
    replaceItemsKeepingText(driver, {});
    replaceItemsKeepingText(driver, DriverNameList::read());
}

void Ttripfrm::recomputeDistance() {
    // While an odometer is being typed it may not read yet: the distance
    // shows nothing then, no figure of a number never typed, and OK names
    // the field that does not read.
    try {
        // When tripDistance gives no figure without throwing, the distance keeps the text it had.
        if (const auto d = tripDistance(odometerfrom->text(), odometerto->text()))
            distance->setText(*d);
    } catch (const FqException &) {
        distance->clear();
    }
}

void Ttripfrm::odometerfromChange() {
    recomputeDistance();
}

void Ttripfrm::odometertoChange() {
    recomputeDistance();
}

void Ttripfrm::addfuelbtnClick() {
    // Replaces whatever cost was typed; the odometers go in as raw text, with parsing left to
    // tripCost along with the fuel footers and the DecimalC setting.
    cost->setText(tripCost(odometerfrom->text(), odometerto->text(),
                           fuelFooterTexts(ws_.grid(Module::Fuel)),
                           settingsIni().readString(Key::DecimalC)));
}

void Ttripfrm::okbtnClick() {
    // An empty trip name leaves the dialog open and writes nothing.
    if (tripname->text().isEmpty())
        return;
    GridModel &trips = ws_.grid(Module::Trips);
    const int row = targetRow(trips);
    if (row < 0)
        return; // the row being edited is gone; nothing to overwrite
    const FormatSettings &fs = formatSettings();
    const QString memo = memoCell(memoFieldText(comment));
    // Positions follow the trip columns' index order, which puts Distance and From after the
    // comment; an entry out of place would land in the wrong column.
    const QString cells[TripCol::Count] = {tripname->text(),
                                           fs.formatDate(datefrom->date()),
                                           fs.formatDate(dateto->date()),
                                           odometerfrom->text(),
                                           odometerto->text(),
                                           destination->text(),
                                           triptype->currentText(),
                                           driver->currentText(),
                                           cost->text(),
                                           memo,
                                           distance->text(),
                                           from->text()};
    const bool changed = writeCells(trips, row, cells);
    // The dialog closes before the save, and only a change reported by writeCells saves, so OK on
    // an untouched row writes no file.
    accept();
    if (changed)
        commands.saveIfAutoSave();
}

void Ttripfrm::addnamebtnClick() {
    // FormShow runs again so the lists offer the items just added; it also returns focus to the
    // trip name.
    addListItems();
    FormShow();
}
