/*
 * Wires the payment page to its dialog and to the workspace steps. The constructor creates one
 * Tpaymentfrm that every add and edit reuses, registers the hide-completed body as a workspace
 * step, colours rows by reminder, and connects the buttons, popup item and grid clicks, each
 * routed through run under its handler name. Add and edit fill the dialog, show it modally and
 * then run the cost, reminder and summary steps. Delete runs the same steps after a confirmed
 * removal and then saves if autosave is on.
 */
#include "modules/upkeep/ui/paymentcommands.h"

#include <QComboBox>
#include <QMainWindow>
#include <QToolButton>

#include "grid/gridmodel.h"
#include "grid/ui/modulepage.h"
#include "modules/upkeep/maintenancerows.h"
#include "modules/upkeep/paymentrecord.h"
#include "modules/upkeep/ui/paymentfrm.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"

PaymentCommands::PaymentCommands(const ModuleContext &ctx)
    : RecordPageCommands(ctx, Module::Payments, QStringLiteral("paymentcommands")) {
    // One dialog lives as long as the commands, parented to the main window; fill sets every field
    // before each showing, so nothing carries over between uses.
    paymentfrm = new Tpaymentfrm(ws_, commands_, &ctx.window);
    // The dialog receives a callback rather than a row number, so it sees the row selected at the
    // moment it asks.
    paymentfrm->selectedRow = [this] { return selectedRow(); };
    // The step is registered before the page check, so the hide step exists even when no page was
    // found.
    ws_.steps().setBody(Step::HidePaymentRecords, [this] { hidePaymentRecords(grid_); });
    colours = colourRows({PaymentCol::Reminder});
    // Without a page there is nothing to connect; the dialog, the step and the colours are already
    // set up, and colourRows returns null in that case.
    if (!page_)
        return;
    onButton("addpaymentbtn", "addpaymentbtnClick", [this] { addpaymentbtnClick(); });
    onButton("editpaymentbtn", "editpaymentbtnClick", [this] { editpaymentbtnClick(); });
    onButton("deletepaymentbtn", "deletepaymentbtnClick", [this] { deletepaymentbtnClick(); });
    // The button runs the step that opening a vehicle runs too.
    if (QToolButton *b = page_->button(QStringLiteral("hidepaymentrecordsbtn")))
        connect(b, &QToolButton::clicked, this, [this] { hidepaymentrecordsbtnClick(); });
    // Looked up by object name anywhere under the page; a missing button leaves the filter
    // unconnected without error.
    if (auto *filter = page_->findChild<QToolButton *>(QStringLiteral("paymentfilterbtn")))
        connect(filter, &QToolButton::clicked, this,
                [this] { run("paymentfilterbtnClick", [this] { paymentfilterbtnClick(); }); });
    onItem("UnhideAllRecords1", "UnhideAllRecords1Click", [this] { UnhideAllRecords1Click(); });
    // A double click opens the edit only outside in-place editable columns and with a row
    // selected; see onGrid.
    onGrid("NextGrid11CellClick", [this] { NextGrid11CellClick(); }, "NextGrid11DblClick",
           "editpaymentbtnClick", [this] { editpaymentbtnClick(); });
}

void PaymentCommands::afterDialog() const {
    // Runs after every showing, accepted or cancelled alike, because showDialog returns no result
    // to tell them apart.
    ws_.steps().run({Step::Calcpaymentcost, Step::CheckPaymentReminder, Step::summaryupdate});
}

void PaymentCommands::addpaymentbtnClick() {
    if (!vehicleOpen())
        return;
    PaymentEntry e;
    // A new entry dates both the payment and its reminder to today, which tests can pin through
    // the today member.
    e.date = e.reminder.date = today();
    paymentfrm->fill(e);
    showDialog(paymentfrm, false);
    afterDialog();
}

void PaymentCommands::editpaymentbtnClick() {
    const int row = selectedRow();
    // selectedRow gives -1 when nothing is marked, so an edit with no selection does nothing.
    if (row < 0)
        return;
    paymentfrm->fill(paymentEntryFromRow(grid_, row, today())); // a date that does not read stops here
    showDialog(paymentfrm, true);
    afterDialog();
}

void PaymentCommands::deletepaymentbtnClick() {
    if (!deleteSelectedRow())
        return;
    // The deleted row took the selection with it, so the row buttons stay off until the next cell
    // click.
    setButtons({"editpaymentbtn", "deletepaymentbtn", "exportpaymentbtn"}, false);
    afterDialog();
    // Delete saves here, and only when autosave is on.
    commands_.saveIfAutoSave();
}

void PaymentCommands::NextGrid11CellClick() {
    setButtons({"editpaymentbtn", "deletepaymentbtn", "exportpaymentbtn"}, true);
}

void PaymentCommands::hidepaymentrecordsbtnClick() {
    ws_.steps().run(Step::HidePaymentRecords);
}

void PaymentCommands::UnhideAllRecords1Click() {
    unhideAllRows(grid_);
}

void PaymentCommands::paymentfilterbtnClick() {
    auto *box = page_->findChild<QComboBox *>(QStringLiteral("paymentfilter"));
    // A missing filter box passes an empty group to filterPaymentsByGroup.
    filterPaymentsByGroup(grid_, box ? box->currentText() : QString());
}
