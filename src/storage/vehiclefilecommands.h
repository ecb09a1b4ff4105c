#pragma once
// The main window's vehicle file commands, carried out by VehicleFiles.
#include "storage/vehiclefiles.h"
#include "vehicle/vehiclecommands.h"

class VehicleFileCommands : public VehicleCommands {
public:
    explicit VehicleFileCommands(Workspace &workspace, const QString &userName = {});

    void open() override { files_.openFile(); }
    bool save() override { return files_.save(); }
    bool autoSave() override { return files_.autoSave(); }
    void saveAs() override { files_.saveAs(); }
    void newFile() override { files_.newFile(); }
    // A path of the recent list goes through the list (a vanished file is
    // reported and dropped); any other path opens as a recent file.
    void openRecent(const QString &path) override;
    QStringList recentFiles() const override { return files_.recentFiles().files(); }
    bool reopenAtStartup(const QString &fuelFilePath) override {
        return files_.reopenAtStartup(fuelFilePath);
    }
    void releaseLock() override { files_.releaseLock(); }
    void driverDatabaseSwitched() override { files_.driverDatabaseSwitched(); }
    bool driversShownAsRead() const override { return files_.driversLoaded(); }

    VehicleFiles *files() override { return &files_; }

private:
    VehicleFiles files_;
};

// The commands the program runs with: the vehicle-file flows.
std::unique_ptr<VehicleCommands> createVehicleCommands(Workspace &workspace);
