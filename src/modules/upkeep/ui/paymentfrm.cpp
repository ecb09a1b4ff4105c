/*
 * Builds the payment dialog and moves a PaymentEntry in and out of its fields. fill writes an
 * entry into the widgets, and entry reads them back. OK turns the entry into row cells and writes
 * them to the payments grid, and writes nothing when the cells cannot be built. The item box
 * follows the group box: each change of the group text, and each fill, rebuilds the items from the
 * value list children of that group. Each showing refreshes the group list itself. The reminder
 * date is editable only while its check box is ticked.
 */
#include "modules/upkeep/ui/paymentfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "grid/gridmodel.h"
#include "modules/records/ui/datepicker.h"
#include "modules/records/ui/memofield.h"
#include "modules/records/ui/recordfields.h"
#include "storage/ui/listfrm.h"
#include "storage/valuelist.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"

Tpaymentfrm::Tpaymentfrm(Workspace &workspace, VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("paymentfrm"), QStringLiteral("Payment Form"), commands, parent),
      ws_(workspace) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(recordTitle(QStringLiteral("Payment"), this));

    pdate = makeDatePicker(QStringLiteral("pdate"), this);
    podometer = named(new QLineEdit(this), "podometer");
    pgroup = recordListBox(this, "pgroup");
    pitem = recordListBox(this, "pitem");
    pcost = named(new QLineEdit(this), "pcost");
    tax = named(new QLineEdit(this), "tax");
    net = named(new QLineEdit(this), "net");
    invoice = named(new QLineEdit(this), "invoice");
    pcomment = commentBox(this, "pcomment");
    remindercheck = named(new QCheckBox(this), "remindercheck");
    preminder = makeDatePicker(QStringLiteral("preminder"), this);
    addnamebtn = addItemsButton(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Date"), pdate);
    form->addRow(QStringLiteral("Odometer"), podometer);
    // Group, item and cost get the mandatory caption; the other rows get plain text labels.
    form->addRow(mandatoryCaption(QStringLiteral("Group"), this), pgroup);
    form->addRow(mandatoryCaption(QStringLiteral("Item Name"), this), pitem);
    form->addRow(mandatoryCaption(QStringLiteral("Cost"), this), pcost);
    form->addRow(QStringLiteral("Tax"), tax);
    form->addRow(QStringLiteral("Net"), net);
    form->addRow(QStringLiteral("Invoice no."), invoice);
    form->addRow(QStringLiteral("Comment"), pcomment);
    form->addRow(QStringLiteral("Reminder"), fieldWith(remindercheck, preminder, this));
    layout->addLayout(form);
    okbtn->setDefault(true);
    layout->addLayout(buttonRow({addnamebtn}));
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab order follows this list, with the add-items button reached last, after OK and Cancel.
    setTabChain({pdate, podometer, pgroup, pitem, pcost, tax, net, invoice, pcomment, remindercheck,
                 preminder, okbtn, cancelbtn, addnamebtn});

    handle("FormCreate", [] {});
    valueFields(PaymentCol::ValueColumns, {{pdate, PaymentCol::Date},
                                           {podometer, PaymentCol::Odometer},
                                           {pcost, PaymentCol::Cost},
                                           {tax, PaymentCol::Tax},
                                           {net, PaymentCol::Net},
                                           {preminder, PaymentCol::Reminder}});
    onOk([this] { okbtnClick(); });
    onClick(addnamebtn, "addnamebtnClick", [this] { addnamebtnClick(); });
    // Every change of the group text, typed, picked or set by the opener.
    connect(pgroup, &QComboBox::editTextChanged, this,
            [this] { handle("pgroupChange", [this] { pgroupChange(); }); });
    connect(remindercheck, &QCheckBox::toggled, this,
            [this] { handle("remindercheckClick", [this] { remindercheckClick(); }); });
    // Called once directly so the reminder date's enabled state matches the unticked box before
    // any toggle arrives.
    remindercheckClick();
}

void Tpaymentfrm::fill(const PaymentEntry &e) {
    pdate->setDate(e.date);
    podometer->setText(e.odometer);
    {
        // The blocker stops editTextChanged during the set. The handler below is then called by
        // hand, so the item list is rebuilt exactly once, even when the new group equals the old
        // one and no signal would have fired.
        const QSignalBlocker quiet(pgroup);
        pgroup->setEditText(e.group);
    }
    handle("pgroupChange", [this] { pgroupChange(); }); // also when the text stays as it was
    // Set after the items were rebuilt, so the entry's item text replaces whatever text
    // replaceItemsKeepingText kept.
    pitem->setEditText(e.item);
    pcost->setText(e.cost);
    setMemoText(pcomment, e.comment);
    // setChecked emits toggled only on a real change; when the state is unchanged, the enabled
    // state set earlier is already correct.
    remindercheck->setChecked(e.reminder.on);
    preminder->setDate(e.reminder.date);
    tax->setText(e.tax);
    net->setText(e.net);
    invoice->setText(e.invoiceNo);
}

PaymentEntry Tpaymentfrm::entry() const {
    PaymentEntry e;
    e.date = pdate->date();
    e.odometer = podometer->text();
    e.group = pgroup->currentText();
    e.item = pitem->currentText();
    e.cost = pcost->text();
    e.comment = memoFieldText(pcomment);
    // The reminder date is read even when unticked; the on flag records whether it counts.
    e.reminder = {remindercheck->isChecked(), preminder->date()};
    e.tax = tax->text();
    e.net = net->text();
    e.invoiceNo = invoice->text();
    return e;
}

void Tpaymentfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    handle("FormShow", [this] { FormShow(); });
}

// The groups are refilled at every showing; the item list is left alone.
void Tpaymentfrm::FormShow() {
    pdate->setFocus();
    // With the signal blocked, a refill does not rebuild the items; they keep what the last group
    // change built.
    const QSignalBlocker quiet(pgroup); // the group text stays: no change
    replaceItemsKeepingText(pgroup, valueList().items(ValueListGroup::PaymentGroup));
}

void Tpaymentfrm::pgroupChange() {
    // The typed item text is kept; an empty or unknown group gets whatever childrenByParent
    // returns for it.
    replaceItemsKeepingText(pitem, valueList().childrenByParent(pgroup->currentText()));
}

void Tpaymentfrm::remindercheckClick() {
    preminder->setEnabled(remindercheck->isChecked());
}

void Tpaymentfrm::okbtnClick() {
    const auto cells = paymentRowCells(entry()); // a cost that is no number stops here
    if (!cells)
        return;
    // The cells go to the workspace's Payments grid; whether a row is added or rewritten is
    // decided inside writeRecord.
    writeRecord(ws_.grid(Module::Payments), *cells);
}

void Tpaymentfrm::addnamebtnClick() {
    addListItems();
    // After new list entries, FormShow refreshes the group list and the focus; the item list is
    // rebuilt only on the next group change.
    FormShow();
}
