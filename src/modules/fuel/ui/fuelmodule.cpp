#include "modules/fuel/ui/fuelmodule.h"

#include "vehicle/ui/modulecontext.h"

void setUpFuelModule(const ModuleContext &ctx) {
    (void)ctx; // the subsystem's commands are wired here as they are built
}
