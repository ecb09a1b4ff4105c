#include "modules/upkeep/ui/upkeepmodule.h"

#include "grid/ui/languagemanager.h"
#include "modules/upkeep/ui/adddocfrm.h"
#include "modules/upkeep/ui/docfrm.h"
#include "modules/upkeep/ui/importpartfrm.h"
#include "modules/upkeep/ui/maintenancecommands.h"
#include "modules/upkeep/ui/taskfrm.h"
#include "modules/upkeep/ui/tempfrm.h"
#include "vehicle/ui/modulecontext.h"

void setUpUpkeepModule(const ModuleContext &ctx) {
    // The dialogs are made in the order the program has always made them:
    // the templates, the documents and their dialog, the task dialog, then
    // the part picker.
    lngManager().registerForm(setUpTemplateWindow(ctx));
    Tdocfrm *docfrm = setUpDocumentWindow(ctx);
    lngManager().registerForm(docfrm);
    lngManager().registerForm(docfrm->adddocfrm);
    auto *maintenance = setUpMaintenanceCommands(ctx);
    lngManager().registerForm(maintenance->taskfrm);
    lngManager().registerForm(maintenance->importpartfrm);
}
