#pragma once
// The vehicle files' own commands beyond opening and saving: backups and the
// value lists.
struct ModuleContext;

// Adds File > Backups and File > Preferences > List Manager, creates the list
// manager and registers the daily backup step.
void setUpStorage(const ModuleContext &ctx);

// The first showing's load of "listdata.dat". A file that cannot be read is
// reported on its own; the lists in force stay.
void loadValueLists();

// UpdateLists of the main window: refills the payment and maintenance filter
// boxes and the pick lists of the fuel, trip, tyre and part grids, each with
// the shown texts of its value-list group in table order.
void UpdateLists(const ModuleContext &ctx);
