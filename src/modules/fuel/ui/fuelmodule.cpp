/*
 * Sets up the fuel commands, then registers their dialog with the language manager.
 */
#include "modules/fuel/ui/fuelmodule.h"

#include "grid/ui/languagemanager.h"
#include "modules/fuel/ui/fuelcommands.h"
#include "modules/fuel/ui/fuelfrm.h"

void setUpFuelModule(const ModuleContext &ctx) {
    auto *commands = setUpFuelCommands(ctx);
    lngManager().registerForm(commands->dialog());
}
