/*
 * Tfuelfrm is the refuelling dialog: three tabs of fields, a hidden `changed` check box that
 * reports how it ended, and "=" buttons that work out one of quantity, unit price and total from
 * the other two. fill loads a FuelEntry into the fields and entry reads them back. okbtnClick
 * checks the odometers and mandatory fields, builds all cells with fuelRowCells and only then
 * writes them with writeFuelRow, into the row selectedRow returns or into a new row. Each time the
 * dialog shows, its list boxes are refilled from the value lists, and every signal handler runs
 * through handle() under its own name.
 */
#include "modules/fuel/ui/fuelfrm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/formatsettings.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "modules/records/recordcells.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

namespace {
const auto listBox = recordListBox;
const auto withButton = fieldWith;

// A tool button with an object name and a text and no icon, used for the "=" and "..." buttons.
QToolButton *smallButton(const char *name, const QString &text, QWidget *parent) {
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    return b;
}
} // namespace

Tfuelfrm::Tfuelfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("fuelfrm"), QStringLiteral("Fuel Form"), commands, parent),
      ws_(workspace) {
    auto *layout = new QVBoxLayout(this);
    tabs = named(new QTabWidget(this), "tabs");
    layout->addWidget(tabs, 1);

    // "Inputs"
    auto *inputs = named(new QWidget(tabs), "inputspage");
    auto *form = new QFormLayout(inputs);
    fdate = makeDatePicker(QStringLiteral("fdate"), inputs);
    lastodometer = named(new QLineEdit(inputs), "lastodometer");
    odometer = named(new QLineEdit(inputs), "odometer");
    quantity = named(new QLineEdit(inputs), "quantity");
    totalprice = named(new QLineEdit(inputs), "totalprice");
    tax = named(new QLineEdit(inputs), "tax");
    net = named(new QLineEdit(inputs), "net");
    unitprice = named(new QLineEdit(inputs), "unitprice");
    fueltype = listBox(inputs, "fueltype");
    fullfillup =
        named(new QCheckBox(QStringLiteral("(tick in case of full fillup)"), inputs), "fullfillup");
    fuelstation = listBox(inputs, "fuelstation");
    attachment = named(new QLineEdit(inputs), "attachment");
    invoice = named(new QLineEdit(inputs), "invoice");
    // From their handlers: qbtn computes the quantity, tpbtn the total price and upbtn the unit
    // price.
    qbtn = smallButton("qbtn", QStringLiteral("="), inputs);
    tpbtn = smallButton("tpbtn", QStringLiteral("="), inputs);
    upbtn = smallButton("upbtn", QStringLiteral("="), inputs);
    attachmentbtn = smallButton("attachmentbtn", QStringLiteral("..."), inputs);
    form->addRow(QStringLiteral("Fillup Date"), fdate);
    // The five captions marked mandatory are the fields okbtnClick refuses to pass while any of
    // them is empty.
    form->addRow(mandatoryCaption(QStringLiteral("Last Odometer"), inputs), lastodometer);
    form->addRow(mandatoryCaption(QStringLiteral("Odometer"), inputs), odometer);
    form->addRow(mandatoryCaption(QStringLiteral("Quantity"), inputs),
                 withButton(quantity, qbtn, inputs));
    form->addRow(mandatoryCaption(QStringLiteral("Total Price"), inputs),
                 withButton(totalprice, tpbtn, inputs));
    auto *taxNet = new QWidget(inputs);
    auto *taxRow = new QHBoxLayout(taxNet);
    taxRow->setContentsMargins(0, 0, 0, 0);
    taxRow->addWidget(tax);
    auto *netLabel = new QLabel(QStringLiteral("Net"), taxNet);
    netLabel->setBuddy(net); // so a message about the field names it, not the row
    taxRow->addWidget(netLabel);
    taxRow->addWidget(net);
    form->addRow(QStringLiteral("Tax"), taxNet);
    form->addRow(mandatoryCaption(QStringLiteral("Unit Price"), inputs),
                 withButton(unitprice, upbtn, inputs));
    form->addRow(QStringLiteral("Fuel Type"), fueltype);
    form->addRow(QStringLiteral("Full Fillup"), fullfillup);
    form->addRow(QStringLiteral("Fuel Station"), fuelstation);
    form->addRow(QStringLiteral("Attachment"), withButton(attachment, attachmentbtn, inputs));
    form->addRow(QStringLiteral("Invoice no."), invoice);
    tabs->addTab(inputs, QStringLiteral("Inputs"));

    // "Driving details"
    auto *details = named(new QWidget(tabs), "detailspage");
    auto *detailsForm = new QFormLayout(details);
    auto *conditionBox =
        named(new QGroupBox(QStringLiteral("Driving condition"), details), "drconditiongrp");
    auto *conditionRows = new QVBoxLayout(conditionBox);
    // The button ids 0, 1 and 2 are the driving condition values FuelEntry keeps, so fill and
    // entry can use checkedId and button(id) directly.
    drcondition = new QButtonGroup(this);
    drcondition->setObjectName(QStringLiteral("drcondition"));
    const char *conditions[] = {"urban (town)", "extra-urban (highway)",
                                "combined (town and highway)"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QLatin1String(conditions[i]), conditionBox);
        b->setObjectName(QStringLiteral("drcondition%1").arg(i));
        drcondition->addButton(b, i);
        conditionRows->addWidget(b);
    }
    // Combined is checked at the start, the same as FuelEntry's default of 2.
    drcondition->button(2)->setChecked(true);
    tiretypelst = listBox(details, "tiretypelst");
    drivingstylelst = listBox(details, "drivingstylelst");
    aircon = named(new QCheckBox(details), "aircon");
    detailsForm->addRow(conditionBox);
    detailsForm->addRow(QStringLiteral("Tire Type"), tiretypelst);
    detailsForm->addRow(QStringLiteral("Driving style"), drivingstylelst);
    detailsForm->addRow(QStringLiteral("Air condition usage"), aircon);
    tabs->addTab(details, QStringLiteral("Driving details"));

    // "Comment"
    comment = named(new QPlainTextEdit(tabs), "comment");
    tabs->addTab(comment, QStringLiteral("Comment"));

    // Never shown: it only carries the dialog's outcome to showFuelDialog after exec returns.
    changed = named(new QCheckBox(this), "changed");
    changed->hide();

    addnamebtn = named(new QPushButton(QStringLiteral("Add Items"), this), "addnamebtn");
    okbtn->setDefault(true);
    layout->addLayout(buttonRow({addnamebtn}));

    // The body is empty, so only the FormCreate handler name passes through HandlerTrace.
    HandlerTrace(QStringLiteral("fuelfrm.FormCreate"), [] {});
    valueFields(FuelCol::ValueColumns, {{fdate, FuelCol::Date},
                                        {lastodometer, FuelCol::LastOdometer},
                                        {odometer, FuelCol::Odometer},
                                        {quantity, FuelCol::Quantity},
                                        {totalprice, FuelCol::TotalPrice},
                                        {tax, FuelCol::Tax},
                                        {net, FuelCol::Net},
                                        {unitprice, FuelCol::UnitPrice}});
    onOk([this] { okbtnClick(); });
    connect(odometer, &QLineEdit::textChanged, this,
            [this] { handle("odometerChange", [this] { odometerChange(); }); });
    // All four fields recolour the last odometer by the same check, so they share one handler name
    // in the trace.
    for (QLineEdit *e : {lastodometer, quantity, unitprice, totalprice})
        connect(e, &QLineEdit::textChanged, this,
                [this] { handle("lastodometerChange", [this] { lastodometerChange(); }); });
    connect(qbtn, &QToolButton::clicked, this,
            [this] { handle("qbtnClick", [this] { qbtnClick(); }); });
    connect(tpbtn, &QToolButton::clicked, this,
            [this] { handle("tpbtnClick", [this] { tpbtnClick(); }); });
    connect(upbtn, &QToolButton::clicked, this,
            [this] { handle("upbtnClick", [this] { upbtnClick(); }); });
    connect(attachmentbtn, &QToolButton::clicked, this,
            [this] { handle("attachmentbtnClick", [this] { attachmentbtnClick(); }); });
    connect(addnamebtn, &QPushButton::clicked, this,
            [this] { handle("addnamebtnClick", [this] { addnamebtnClick(); }); });
}

// On an add (withDrivingCondition false) the radio group keeps the choice left from the last use;
// a value with no button (not 0 to 2) also leaves it as it was.
void Tfuelfrm::fill(const FuelEntry &e, bool withDrivingCondition) {
    fdate->setDate(e.date);
    lastodometer->setText(e.lastOdometer);
    odometer->setText(e.odometer);
    quantity->setText(e.quantity);
    unitprice->setText(e.unitPrice);
    totalprice->setText(e.totalPrice);
    fueltype->setEditText(e.fuelType);
    fullfillup->setChecked(e.fullFillup);
    fuelstation->setEditText(e.fuelStation);
    attachment->setText(e.attachment);
    QString memo = e.comment;
    // The memo field gets plain line feeds; entry turns them back through memoCell.
    setMemoText(comment, memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    tax->setText(e.tax);
    net->setText(e.net);
    if (withDrivingCondition)
        if (QAbstractButton *b = drcondition->button(e.drivingCondition))
            b->setChecked(true);
    tiretypelst->setEditText(e.tireType);
    drivingstylelst->setEditText(e.drivingStyle);
    aircon->setChecked(e.airCondition);
    invoice->setText(e.invoice);
    // The opener starts with the last odometer in the grid's own colour.
    QPalette p = lastodometer->palette();
    p.setColor(QPalette::Text, Qt::black);
    lastodometer->setPalette(p);
}

FuelEntry Tfuelfrm::entry() const {
    FuelEntry e;
    e.date = fdate->date();
    e.lastOdometer = lastodometer->text();
    e.odometer = odometer->text();
    e.quantity = quantity->text();
    e.unitPrice = unitprice->text();
    e.totalPrice = totalprice->text();
    e.fuelType = fueltype->currentText();
    e.fullFillup = fullfillup->isChecked();
    e.fuelStation = fuelstation->currentText();
    e.attachment = attachment->text();
    e.comment = memoCell(memoFieldText(comment)); // a memo's lines, as the files keep them
    e.tax = tax->text();
    e.net = net->text();
    // checkedId gives -1 when no button is checked; std::max turns that into 0, urban, so the
    // value stays within 0 to 2.
    e.drivingCondition = std::max(0, drcondition->checkedId());
    e.tireType = tiretypelst->currentText();
    e.drivingStyle = drivingstylelst->currentText();
    e.airCondition = aircon->isChecked();
    e.invoice = invoice->text();
    return e;
}

void Tfuelfrm::showEvent(QShowEvent *event) {
    // The base class shows the dialog first, and then FormShow resets it.
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

void Tfuelfrm::FormShow() {
    tabs->setCurrentIndex(0);
    // Cleared on each show, so a dialog closed without OK reports no change.
    changed->setChecked(false);
    fdate->setFocus();
    refill(fueltype, ValueListGroup::FuelType);
    refill(fuelstation, ValueListGroup::FuelStation);
    refill(tiretypelst, ValueListGroup::TireType);
    refill(drivingstylelst, ValueListGroup::DrivingStyle);
}

void Tfuelfrm::refill(QComboBox *box, int group) {
    // The boxes list their entries sorted.
    QStringList items = valueList().items(group);
    std::sort(items.begin(), items.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    // FormShow runs after fill, so the box must keep the text that fill put there even when that
    // text is not among the new items.
    replaceItemsKeepingText(box, items);
}

// With either field empty, the colour stays as it was.
void Tfuelfrm::colourLastOdometer() {
    if (odometer->text().isEmpty() || lastodometer->text().isEmpty())
        return;
    // Typing passes through texts that are no number yet ("-", "12,"): the
    // colour waits for a number instead of a box at every key; OK reports it.
    const auto now = formatSettings().parseNumber(odometer->text());
    const auto last = formatSettings().parseNumber(lastodometer->text());
    if (!now || !last)
        return;
    QPalette p = lastodometer->palette();
    // Red when the odometer is not above the last one: 1500 over 1200 gives black, while 1200 over
    // 1200 gives red.
    p.setColor(QPalette::Text, *now > *last ? QColor(Qt::black) : QColor(Qt::red));
    lastodometer->setPalette(p);
}

void Tfuelfrm::odometerChange() {
    colourLastOdometer();
}

void Tfuelfrm::lastodometerChange() {
    colourLastOdometer();
}

void Tfuelfrm::okbtnClick() {
    changed->setChecked(true);
    // Stored before the checks below, so it is set even when a check keeps the dialog open.
    ws_.fuelEntryDate = fdate->date();
    // Only an odometer below the last one is refused; equal odometers pass here, although the
    // field shows them in red.
    if (!odometer->text().isEmpty() && !lastodometer->text().isEmpty() &&
        strToFloat(odometer->text()) < strToFloat(lastodometer->text())) {
        prompter().warning(mes(3));
        return;
    }
    // An empty mandatory field returns without a message, and the dialog stays open for the user
    // to fill it.
    for (const QLineEdit *e : {odometer, lastodometer, quantity, totalprice, unitprice})
        if (e->text().isEmpty())
            return;
    // -1 makes writeFuelRow append a new last row.
    int row = -1;
    if (editornot->isChecked()) {
        row = selectedRow ? selectedRow() : -1;
        if (row < 0)
            return; // nothing selected to rewrite
    }
    GridModel &grid = ws_.grid(Module::Fuel);
    // The grid's change counter is read before the write, so the comparison below tells whether
    // any cell was written.
    const quint64 before = grid.changes();
    // fuelRowCells runs first and throws before anything is written, so a number that does not
    // read leaves the grid unchanged and the dialog open.
    writeFuelRow(grid, fuelRowCells(grid, entry(), row), row);
    // An edit that changes no value is no change for the page to save.
    changed->setChecked(grid.changes() != before);
    accept();
}

void Tfuelfrm::tpbtnClick() {
    // Nothing happens unless both inputs are filled; a text that is no number or a zero divisor
    // throws from the helper.
    if (const auto v = totalFromQuantity(quantity->text(), unitprice->text()))
        totalprice->setText(*v);
}

void Tfuelfrm::upbtnClick() {
    if (const auto v = unitPriceFromTotal(totalprice->text(), quantity->text()))
        unitprice->setText(*v);
}

void Tfuelfrm::qbtnClick() {
    if (const auto v = quantityFromTotal(totalprice->text(), unitprice->text()))
        quantity->setText(*v);
}

void Tfuelfrm::attachmentbtnClick() {
    if (const auto entry = pickAttachment())
        attachment->setText(*entry);
}

void Tfuelfrm::addnamebtnClick() {
    addListItems();
    // Reruns FormShow so the boxes list the new items; this also returns to the first tab, clears
    // `changed` and puts the focus on the date.
    FormShow();
}
