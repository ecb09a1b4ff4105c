/*
 * Builds the part dialog on top of RecordDialog. It holds list boxes, text fields, date pickers
 * switched on and off by checkboxes, an attachment picker and a comment box, all in a fixed tab
 * order. fill copies a PartEntry into the widgets, and entry reads them back. okbtnClick turns
 * that entry into row cells and writes them to the parts grid, writing nothing if the conversion
 * fails. The two = buttons fill the purchase price and the used-up price from the quantity, stock
 * and unit price fields. Each time the dialog is shown, the Part Name and Vendor lists are
 * refilled from the value list while the typed texts are kept.
 */
#include "modules/upkeep/ui/partfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/partcolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

namespace {
// Makes the tool button captioned = that sits beside each of the two computed price fields.
QToolButton *equalsButton(QWidget *parent, const char *name) {
    auto *b = named(new QToolButton(parent), name);
    b->setText(QStringLiteral("="));
    return b;
}
} // namespace

Tpartfrm::Tpartfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("partfrm"), QStringLiteral("Part Form"), commands, parent),
      ws_(workspace) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(recordTitle(QStringLiteral("Part"), this));

    partname = recordListBox(this, "partname");
    vendor = recordListBox(this, "vendor");
    quantity = named(new QLineEdit(this), "quantity");
    partunit = named(new QLineEdit(this), "partunit");
    unitprice = named(new QLineEdit(this), "unitprice");
    purchaseprice = named(new QLineEdit(this), "purchaseprice");
    qbtn = equalsButton(this, "qbtn");
    instock = named(new QLineEdit(this), "instock");
    totalprice = named(new QLineEdit(this), "totalprice");
    TntSpeedButton1 = equalsButton(this, "TntSpeedButton1");
    tax = named(new QLineEdit(this), "tax");
    net = named(new QLineEdit(this), "net");
    partdatecheck = named(new QCheckBox(this), "partdatecheck");
    partdate = makeDatePicker(QStringLiteral("partdate"), this);
    partodometer = named(new QLineEdit(this), "partodometer");
    partremindercheck = named(new QCheckBox(this), "partremindercheck");
    reminder = makeDatePicker(QStringLiteral("reminder"), this);
    attachment = named(new QLineEdit(this), "attachment");
    attachmentbtn = named(new QToolButton(this), "attachmentbtn");
    attachmentbtn->setText(QStringLiteral("..."));
    comment = commentBox(this, "comment");
    addnamebtn = addItemsButton(this);

    auto *form = new QFormLayout;
    // Part Name and Total Used Up Part Price get the mandatory caption. The other fields use plain
    // captions.
    form->addRow(mandatoryCaption(QStringLiteral("Part Name"), this), partname);
    form->addRow(QStringLiteral("Vendor"), vendor);
    form->addRow(QStringLiteral("Quantity"), quantity);
    form->addRow(QStringLiteral("Unit"), partunit);
    form->addRow(QStringLiteral("Unit Price"), unitprice);
    form->addRow(QStringLiteral("Total Purchase Price"), fieldWith(qbtn, purchaseprice, this));
    form->addRow(QStringLiteral("In Stock Quantity (not used up yet)"), instock);
    form->addRow(mandatoryCaption(QStringLiteral("Total Used Up Part Price"), this),
                 fieldWith(TntSpeedButton1, totalprice, this));
    form->addRow(QStringLiteral("Tax"), tax);
    form->addRow(QStringLiteral("Net"), net);
    form->addRow(QStringLiteral("Date"), fieldWith(partdatecheck, partdate, this));
    form->addRow(QStringLiteral("Odometer"), partodometer);
    form->addRow(QStringLiteral("Reminder"), fieldWith(partremindercheck, reminder, this));
    form->addRow(QStringLiteral("Attachment"), fieldWith(attachment, attachmentbtn, this));
    form->addRow(QStringLiteral("Comment"), comment);
    layout->addLayout(form);
    // OK is the default button, so pressing Enter in a field confirms the dialog.
    okbtn->setDefault(true);
    layout->addLayout(buttonRow({addnamebtn}));
    // SetFixedSize fixes the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The tab chain follows the form from top to bottom. Each = button comes just before the field
    // it fills, and the buttons come last.
    setTabChain({partname,      vendor,   quantity,        partunit,          unitprice, qbtn,
                 purchaseprice, instock,  TntSpeedButton1, totalprice,        tax,       net,
                 partdatecheck, partdate, partodometer,    partremindercheck, reminder,  attachment,
                 attachmentbtn, comment,  okbtn,           cancelbtn,         addnamebtn});

    handle("FormCreate", [] {});
    // Binds each widget to its part column among PartCol::ValueColumns, the number and date
    // columns that the format handling covers. Part Name, Vendor, Unit, Attachment and Comment are
    // not in this list.
    valueFields(PartCol::ValueColumns, {{quantity, PartCol::Quantity},
                                        {unitprice, PartCol::UnitPrice},
                                        {purchaseprice, PartCol::TotalPurchasePrice},
                                        {instock, PartCol::InStockQuantity},
                                        {totalprice, PartCol::TotalUsedUpPrice},
                                        {tax, PartCol::Tax},
                                        {net, PartCol::Net},
                                        {partdate, PartCol::Date},
                                        {partodometer, PartCol::Odometer},
                                        {reminder, PartCol::Reminder}});
    onOk([this] { okbtnClick(); });
    onClick(qbtn, "qbtnClick", [this] { qbtnClick(); });
    onClick(TntSpeedButton1, "TntSpeedButton1Click", [this] { TntSpeedButton1Click(); });
    onClick(attachmentbtn, "attachmentbtnClick", [this] { attachmentbtnClick(); });
    onClick(addnamebtn, "addnamebtnClick", [this] { addnamebtnClick(); });
    // toggled fires whenever the checked state changes, including the changes made by fill. This
    // keeps each picker's enabled state in step with a loaded entry.
    connect(partdatecheck, &QCheckBox::toggled, this,
            [this] { handle("partdatecheckClick", [this] { partdatecheckClick(); }); });
    connect(partremindercheck, &QCheckBox::toggled, this,
            [this] { handle("partremindercheckClick", [this] { partremindercheckClick(); }); });
    // Called once directly because toggled does not fire during construction. Without these calls
    // the pickers would start enabled regardless of their boxes.
    partdatecheckClick();
    partremindercheckClick();
}

void Tpartfrm::fill(const PartEntry &e) {
    // setEditText puts the text into the editable combo box without it having to be one of the
    // list items.
    partname->setEditText(e.partName);
    vendor->setEditText(e.vendor);
    quantity->setText(e.quantity);
    partunit->setText(e.unit);
    unitprice->setText(e.unitPrice);
    purchaseprice->setText(e.purchasePrice);
    instock->setText(e.inStock);
    totalprice->setText(e.totalPrice);
    partdatecheck->setChecked(e.date.on);
    partdate->setDate(e.date.date);
    partodometer->setText(e.odometer);
    partremindercheck->setChecked(e.reminder.on);
    reminder->setDate(e.reminder.date);
    attachment->setText(e.attachment);
    setMemoText(comment, e.comment);
    tax->setText(e.tax);
    net->setText(e.net);
}

PartEntry Tpartfrm::entry() const {
    PartEntry e;
    e.partName = partname->currentText();
    e.vendor = vendor->currentText();
    e.quantity = quantity->text();
    e.unit = partunit->text();
    e.unitPrice = unitprice->text();
    e.purchasePrice = purchaseprice->text();
    e.inStock = instock->text();
    e.totalPrice = totalprice->text();
    // Each date is read together with its checkbox. An unchecked date still carries the date shown
    // in the picker.
    e.date = {partdatecheck->isChecked(), partdate->date()};
    e.odometer = partodometer->text();
    e.reminder = {partremindercheck->isChecked(), reminder->date()};
    e.attachment = attachment->text();
    e.comment = memoFieldText(comment);
    e.tax = tax->text();
    e.net = net->text();
    return e;
}

void Tpartfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

// The lists are refilled at every showing; the texts the opener set stay.
void Tpartfrm::FormShow() {
    // Focus goes to Part Name each time the dialog is shown.
    partname->setFocus();
    const ValueList &list = valueList();
    // replaceItemsKeepingText swaps in the current list items but leaves the text that fill put
    // there, so an edited part keeps its name.
    replaceItemsKeepingText(partname, list.items(ValueListGroup::Part));
    replaceItemsKeepingText(vendor, list.items(ValueListGroup::PartVendor));
}

void Tpartfrm::partdatecheckClick() {
    partdate->setEnabled(partdatecheck->isChecked());
}

void Tpartfrm::partremindercheckClick() {
    reminder->setEnabled(partremindercheck->isChecked());
}

// When no total comes back, the purchase price keeps its current text.
void Tpartfrm::qbtnClick() {
    if (const auto total = totalFromQuantity(quantity->text(), unitprice->text()))
        purchaseprice->setText(*total);
}

void Tpartfrm::TntSpeedButton1Click() {
    // The used-up price is worked out from quantity, in-stock quantity and unit price. If there is
    // no result, totalprice is left as it was.
    if (const auto total = usedUpPartPrice(quantity->text(), instock->text(), unitprice->text()))
        totalprice->setText(*total);
}

void Tpartfrm::okbtnClick() {
    const auto cells = partRowCells(entry()); // a price that is no number stops here
    // If the conversion gave no cells, nothing is written to the grid.
    if (!cells)
        return;
    writeRecord(ws_.grid(Module::Parts), *cells);
}

void Tpartfrm::attachmentbtnClick() {
    // If the picker returns nothing, the attachment field keeps its current text.
    if (const auto stored = pickAttachment())
        attachment->setText(*stored);
}

void Tpartfrm::addnamebtnClick() {
    addListItems();
    // FormShow is run again so that any items just added to the lists appear at once, while the
    // typed texts are kept.
    FormShow();
}
