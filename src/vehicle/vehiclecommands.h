#pragma once
// The vehicle file commands as the main window calls them: its Open, Save,
// Save As, New and recent-file handlers, the reopen at start-up and the steps
// of shut-down. The vehicle-file flows implement this over the Workspace and
// ask the user through prompter(); the base class itself does nothing and
// opens nothing (a window built without any vehicle files).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class VehicleFiles;
class Workspace;

class VehicleCommands {
public:
    virtual ~VehicleCommands() = default;

    virtual void open() {}                                       // openfilebtnClick
    virtual bool save() { return false; }                        // savebtnClick; true when it saved
    // The save AutoSave makes: as save(), but a question the user declined
    // is not asked again until what it asked about changes.
    virtual bool autoSave() { return save(); }
    virtual void saveAs() {}                                     // saveasbtnClick
    virtual void newFile() {}                                    // newfilebtnClick
    virtual void openRecent(const QString &path) { (void)path; } // an MRU menu item
    virtual QStringList recentFiles() const { return {}; }       // the MRU menu, newest first
    // The start-up load chain for the stored last vehicle; true when it opened.
    // Start-up runs it in every case, with an empty path when there is no
    // vehicle to reopen.
    virtual bool reopenAtStartup(const QString &fuelFilePath) {
        (void)fuelFilePath;
        return false;
    }
    // Shut-down: release the open vehicle's network lock.
    virtual void releaseLock() {}
    // The settings may name another driver database now: the drivers shown
    // follow them (see VehicleFiles::driverDatabaseSwitched).
    virtual void driverDatabaseSwitched() {}
    // The drivers grid holds a list read from its file (or written there),
    // not one that stands for no file: only such a list may be written as
    // the drivers' name list the other dialogs offer.
    virtual bool driversShownAsRead() const { return true; }
    // The vehicle file flows behind these commands, for the pages that edit
    // the vehicle's own files (its data, pictures, default driver); none
    // without them. Their events come through Workspace::events().
    virtual VehicleFiles *files() { return nullptr; }

    // Save as the main window's save button does, under its trace label;
    // true when it saved.
    bool pressSave();
    // The automatic save after a change: autoSave() under the save button's
    // trace label while [Settings] AutoSave is on.
    void saveIfAutoSave();
};

using VehicleCommandsFactory = std::function<std::unique_ptr<VehicleCommands>(Workspace &)>;
