/*
 * Wires the event page's buttons, menu item and grid clicks to handlers that open the one shared
 * event dialog, delete a row, hide closed rows or unhide every row. Add and edit differ only in
 * how the dialog is filled and in the flag passed to showDialog.
 */
#include "modules/upkeep/ui/eventcommands.h"

#include <QMainWindow>

#include "grid/gridmodel.h"
#include "modules/upkeep/eventrecord.h"
#include "modules/upkeep/maintenancerows.h"
#include "modules/upkeep/ui/eventfrm.h"
#include "vehicle/eventcolumns.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"

EventCommands::EventCommands(const ModuleContext &ctx)
    : RecordPageCommands(ctx, Module::Events, QStringLiteral("eventcommands")) {
    eventfrm = new Teventfrm(ws_, commands_, &ctx.window);
    // The dialog gets the page's selected row through this callback.
    eventfrm->selectedRow = [this] { return selectedRow(); };
    // Rows are coloured from their Reminder cell unless their Closed box is ticked.
    colours = colourRows({EventCol::Reminder, EventCol::Closed});
    onButton("addeventbtn", "addeventbtnClick", [this] { addeventbtnClick(); });
    onButton("editeventbtn", "editeventbtnClick", [this] { editeventbtnClick(); });
    onButton("deleteeventbtn", "deleteeventbtnClick", [this] { deleteeventbtnClick(); });
    onButton("hideeventbtn", "hideeventbtnClick", [this] { hideeventbtnClick(); });
    onItem("UnhideAllRecords3", "UnhideAllRecords3Click", [this] { UnhideAllRecords3Click(); });
    onGrid("NextGrid7CellClick", [this] { NextGrid7CellClick(); }, "NextGrid7DblClick",
           "editeventbtnClick", [this] { editeventbtnClick(); });
}

void EventCommands::addeventbtnClick() {
    if (!vehicleOpen())
        return;
    EventEntry e;
    // A new event starts dated today, with its reminder date also today; reminder.on keeps its
    // default.
    e.date = e.reminder.date = today();
    eventfrm->fill(e);
    showDialog(eventfrm, false);
}

void EventCommands::editeventbtnClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    eventfrm->fill(eventEntryFromRow(grid_, row, today())); // a date that does not read stops here
    showDialog(eventfrm, true);
}

void EventCommands::deleteeventbtnClick() {
    // Nothing else happens unless a row was actually deleted.
    if (!deleteSelectedRow())
        return;
    // With the row gone no selection is left, so the row buttons go off; a save follows only when
    // auto-save is on.
    setButtons({"editeventbtn", "deleteeventbtn", "exporteventbtn"}, false);
    commands_.saveIfAutoSave();
}

void EventCommands::NextGrid7CellClick() {
    // Any cell click turns the row buttons on.
    setButtons({"editeventbtn", "deleteeventbtn", "exporteventbtn"}, true);
}

void EventCommands::hideeventbtnClick() {
    hideClosedEvents(grid_);
}

void EventCommands::UnhideAllRecords3Click() {
    unhideAllRows(grid_);
}
