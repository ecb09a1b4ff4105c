#include "app/vehiclecommands.h"

std::unique_ptr<VehicleCommands> createVehicleCommands(Workspace &) {
    return std::make_unique<VehicleCommands>();
}
