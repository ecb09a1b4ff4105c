/*
 * Picks the file-based VehicleCommands as the implementation made for a workspace.
 */
#include "app/vehiclecommands.h"

#include "storage/vehiclefilecommands.h"

std::unique_ptr<VehicleCommands> createVehicleCommands(Workspace &workspace) {
    return std::make_unique<VehicleFileCommands>(workspace);
}
