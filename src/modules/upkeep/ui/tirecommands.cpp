/*
 * Wires the tyre page's buttons, menu item and grid events to handlers. These open the single tyre
 * dialog for a new or the selected row, delete the selected row, and hide or unhide rows of the
 * tyre grid.
 */
#include "modules/upkeep/ui/tirecommands.h"

#include <QMainWindow>

#include "grid/gridmodel.h"
#include "modules/upkeep/maintenancerows.h"
#include "modules/upkeep/tirerecord.h"
#include "modules/upkeep/ui/tirefrm.h"
#include "vehicle/ui/modulecontext.h"
#include "vehicle/vehiclecommands.h"

TireCommands::TireCommands(const ModuleContext &ctx)
    : RecordPageCommands(ctx, Module::Tyres, QStringLiteral("tirecommands")) {
    tirefrm = new Ttirefrm(ws_, commands_, &ctx.window);
    // The dialog reads the page's selected row through this callback instead of holding a row
    // number.
    tirefrm->selectedRow = [this] { return selectedRow(); };
    onButton("addtirebtn", "addtirebtnClick", [this] { addtirebtnClick(); });
    onButton("edittirebtn", "edittirebtnClick", [this] { edittirebtnClick(); });
    onButton("deletetirebtn", "deletetirebtnClick", [this] { deletetirebtnClick(); });
    onButton("hideinactivetirebtn", "hideinactivetirebtnClick",
             [this] { hideinactivetirebtnClick(); });
    onItem("UnhideAllRecords2", "UnhideAllRecords2Click", [this] { UnhideAllRecords2Click(); });
    onGrid("NextGrid12CellClick", [this] { NextGrid12CellClick(); }, "NextGrid12DblClick",
           "edittirebtnClick", [this] { edittirebtnClick(); });
    // Edits typed directly into the grid are saved when the cell editing ends.
    saveAfterInPlaceEdits("NextGrid12EditExit");
}

void TireCommands::addtirebtnClick() {
    if (!vehicleOpen())
        return;
    TireEntry e;
    // A new tyre starts with both dates set to today; their checkboxes keep TireEntry's defaults.
    e.dateFrom.date = e.dateTo.date = today();
    tirefrm->fill(e);
    showDialog(tirefrm, false);
}

void TireCommands::edittirebtnClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    tirefrm->fill(tireEntryFromRow(grid_, row, today())); // a date that does not read stops here
    showDialog(tirefrm, true);
}

void TireCommands::deletetirebtnClick() {
    if (!deleteSelectedRow())
        return;
    // With the row gone nothing is selected, so Edit, Delete and Export wait for the next cell
    // click.
    setButtons({"edittirebtn", "deletetirebtn", "exporttirebtn"}, false);
    commands_.saveIfAutoSave();
}

void TireCommands::NextGrid12CellClick() {
    setButtons({"edittirebtn", "deletetirebtn", "exporttirebtn"}, true);
}

void TireCommands::hideinactivetirebtnClick() {
    hideInactiveTires(grid_);
}

void TireCommands::UnhideAllRecords2Click() {
    unhideAllRows(grid_);
}
