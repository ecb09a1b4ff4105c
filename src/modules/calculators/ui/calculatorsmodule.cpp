/*
 * Looks up the fuel page by its object name and builds the calculator windows, their menu and the
 * guide links only when that page is found.
 */
#include "modules/calculators/ui/calculatorsmodule.h"

#include <QMainWindow>

#include "grid/ui/modulepage.h"
#include "modules/calculators/ui/calculatorsmenu.h"
#include "vehicle/ui/modulecontext.h"

void setUpCalculators(const ModuleContext &ctx) {
    // The guide links stand on the refuelling page.
    if (auto *fuelPage = ctx.window.findChild<ModulePage *>(QStringLiteral("TntTabSheet12")))
        setupCalculators(ctx.window, ctx.workspace, *fuelPage);
}
