#pragma once
// The fuel, trip, driver, vehicle-data and picture pages' commands, dialogs
// and recompute steps.
struct ModuleContext;

void setUpFuelModule(const ModuleContext &ctx);
