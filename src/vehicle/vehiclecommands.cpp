/*
 * Both helpers run a virtual save path inside HandlerTrace under the save button's label, so the
 * failure is reported there.
 */
#include "vehicle/vehiclecommands.h"

#include "base/handlertrace.h"
#include "base/settingsini.h"

bool VehicleCommands::pressSave() {
    bool saved = false;
    HandlerTrace(mainfrmLabel("savebtnClick"), [this, &saved] { saved = save(); });
    return saved;
}

void VehicleCommands::saveIfAutoSave() {
    if (settingsIni().readBool(Key::AutoSave))
        HandlerTrace(mainfrmLabel("savebtnClick"), [this] { autoSave(); });
}
