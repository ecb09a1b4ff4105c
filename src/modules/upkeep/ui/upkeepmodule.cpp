#include "modules/upkeep/ui/upkeepmodule.h"

#include "grid/ui/languagemanager.h"
#include "modules/upkeep/ui/adddocfrm.h"
#include "modules/upkeep/ui/docfrm.h"
#include "modules/upkeep/ui/eventcommands.h"
#include "modules/upkeep/ui/eventfrm.h"
#include "modules/upkeep/ui/importpartfrm.h"
#include "modules/upkeep/ui/maintenancecommands.h"
#include "modules/upkeep/ui/partcommands.h"
#include "modules/upkeep/ui/partfrm.h"
#include "modules/upkeep/ui/paymentcommands.h"
#include "modules/upkeep/ui/paymentfrm.h"
#include "modules/upkeep/ui/taskfrm.h"
#include "modules/upkeep/ui/tempfrm.h"
#include "modules/upkeep/ui/tirecommands.h"
#include "modules/upkeep/ui/tirefrm.h"
#include "vehicle/ui/modulecontext.h"

void setUpUpkeepModule(const ModuleContext &ctx) {
    // The dialogs are made in the order the program has always made them:
    // the templates, the documents and their dialog, the task dialog, the
    // event dialog, the part dialog, the part picker, the payment dialog,
    // then the tyre dialog.
    lngManager().registerForm(setUpTemplateWindow(ctx));
    Tdocfrm *docfrm = setUpDocumentWindow(ctx);
    lngManager().registerForm(docfrm);
    lngManager().registerForm(docfrm->adddocfrm);
    auto *maintenance = setUpMaintenanceCommands(ctx);
    auto *events = new EventCommands(ctx);
    auto *parts = new PartCommands(ctx);
    auto *payments = new PaymentCommands(ctx);
    auto *tires = new TireCommands(ctx);
    lngManager().registerForm(maintenance->taskfrm);
    lngManager().registerForm(events->eventfrm);
    lngManager().registerForm(parts->partfrm);
    lngManager().registerForm(maintenance->importpartfrm);
    lngManager().registerForm(payments->paymentfrm);
    lngManager().registerForm(tires->tirefrm);
}
