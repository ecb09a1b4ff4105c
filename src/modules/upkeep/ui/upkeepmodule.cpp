#include "modules/upkeep/ui/upkeepmodule.h"

#include "grid/ui/languagemanager.h"
#include "modules/upkeep/ui/importpartfrm.h"
#include "modules/upkeep/ui/maintenancecommands.h"
#include "modules/upkeep/ui/taskfrm.h"
#include "vehicle/ui/modulecontext.h"

void setUpUpkeepModule(const ModuleContext &ctx) {
    // The dialogs are made in the order the program has always made them:
    // the task dialog, then the part picker.
    auto *maintenance = setUpMaintenanceCommands(ctx);
    lngManager().registerForm(maintenance->taskfrm);
    lngManager().registerForm(maintenance->importpartfrm);
}
