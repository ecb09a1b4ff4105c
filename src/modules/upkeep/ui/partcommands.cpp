/*
 * Connects the parts page through the shared RecordPageCommands base. The constructor creates the
 * part dialog and colours rows by the Reminder column. When the page exists, it also connects the
 * buttons, cell clicks, double clicks and in-place edits to traced handlers. Add and edit fill the
 * dialog and show it, then always run the part cost, reminder and summary steps. Delete runs those
 * steps only after a row was actually removed, and then auto-saves.
 */
#include "modules/upkeep/ui/partcommands.h"

#include <QMainWindow>
#include <QToolButton>

#include "grid/gridmodel.h"
#include "grid/ui/modulepage.h"
#include "modules/records/ui/attachmentpicker.h"
#include "modules/upkeep/ui/partfrm.h"
#include "vehicle/partcolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"

PartCommands::PartCommands(const ModuleContext &ctx)
    : RecordPageCommands(ctx, Module::Parts, QStringLiteral("partcommands")) {
    partfrm = new Tpartfrm(ws_, commands_, &ctx.window);
    partfrm->selectedRow = [this] { return selectedRow(); };
    colours = colourRows({PartCol::Reminder});
    if (!page_)
        return;
    onButton("addpartbtn", "addpartbtnClick", [this] { addpartbtnClick(); });
    onButton("editpartbtn", "editpartbtnClick", [this] { editpartbtnClick(); });
    onButton("deletepartbtn", "deletepartbtnClick", [this] { deletepartbtnClick(); });
    onButton("partattachmentbtn", "partattachmentbtnClick", [this] { partattachmentbtnClick(); });
    // A double click on a cell runs the edit handler, traced under editpartbtnClick.
    onGrid("NextGrid10CellClick", [this] { NextGrid10CellClick(); }, "NextGrid10DblClick",
           "editpartbtnClick", [this] { editpartbtnClick(); });
    // In-place edits of Part Name and Vendor are handled when the cell editor is left, traced as
    // NextGrid10EditExit.
    saveAfterInPlaceEdits("NextGrid10EditExit");
    GridView *view = page_->gridView();
    view->setRowSelect(false); // a click selects one cell
    connect(view, &GridView::footerClicked, this,
            [this] { run("NextGrid10FooterClick", [this] { NextGrid10FooterClick(); }); });
}

void PartCommands::afterDialog() const {
    // These steps run after every dialog, whether it was confirmed or cancelled.
    ws_.steps().run({Step::Calcpartcost, Step::ChackPartReminder, Step::summaryupdate});
}

void PartCommands::addpartbtnClick() {
    if (!vehicleOpen())
        return;
    PartEntry e;
    // A new part is dated today and has its reminder set to today too. Whether each date is
    // switched on is left at the PartEntry default.
    e.date.date = e.reminder.date = today();
    partfrm->fill(e);
    showDialog(partfrm, false);
    afterDialog();
}

void PartCommands::editpartbtnClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    partfrm->fill(partEntryFromRow(grid_, row, today())); // a date that does not read stops here
    showDialog(partfrm, true);
    afterDialog();
}

void PartCommands::deletepartbtnClick() {
    if (!deleteSelectedRow())
        return;
    // After a delete no row is selected, so the row buttons are turned off.
    setButtons({"editpartbtn", "deletepartbtn", "exportpartbtn"}, false);
    afterDialog();
    commands_.saveIfAutoSave();
}

void PartCommands::NextGrid10CellClick() {
    setButtons({"editpartbtn", "deletepartbtn", "exportpartbtn"}, true);
    const int row = selectedRow();
    // For example, a row whose Attachment cell names a file that does not exist leaves the
    // attachment button off.
    setButtons({"partattachmentbtn"},
               row >= 0 && attachmentExists(grid_.cell(row, PartCol::Attachment)));
}

void PartCommands::partattachmentbtnClick() {
    const int row = selectedRow();
    if (row >= 0)
        openAttachment(grid_.cell(row, PartCol::Attachment));
}

void PartCommands::NextGrid10FooterClick() {
    // The footers follow every write already; the click has nothing to redo.
}
