#include "modules/upkeep/ui/upkeepmodule.h"

#include "vehicle/ui/modulecontext.h"

void setUpUpkeepModule(const ModuleContext &ctx) {
    (void)ctx; // the subsystem's commands are wired here as they are built
}
