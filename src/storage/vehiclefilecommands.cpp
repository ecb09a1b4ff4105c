/*
 * Forwards the main window's vehicle commands to its one VehicleFiles member; only openRecent
 * chooses, between the recent list's entry and a plain recent open.
 */
#include "storage/vehiclefilecommands.h"

VehicleFileCommands::VehicleFileCommands(Workspace &workspace, const QString &userName)
    : files_(workspace, userName) {}

void VehicleFileCommands::openRecent(const QString &path) {
    const qsizetype index = files_.recentFiles().files().indexOf(path);
    if (index >= 0)
        files_.openRecentEntry(int(index));
    else
        files_.openRecent(path);
}

std::unique_ptr<VehicleCommands> createVehicleCommands(Workspace &workspace) {
    return std::make_unique<VehicleFileCommands>(workspace);
}
