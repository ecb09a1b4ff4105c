#pragma once
// What happens to the open vehicle as a whole, for every module to follow:
// opened, closed, the window cleared by New, saved, the busy cursor of a
// save, the vehicle picture and the vehicle's own settings. The vehicle file
// flows emit them; the Workspace owns the one object, so a module (and a test
// that builds the window with other commands) reaches them through its
// ModuleContext whatever commands run the files.
#include <QObject>
#include <QString>

// How a vehicle came to be opened: the Open command, a recent file or the
// reopen at start-up.
enum class VehicleOpenPath { Command, Recent, StartUp };

class VehicleEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void vehicleOpened(VehicleOpenPath path, bool maintenanceFileExisted);
    void vehicleClosed();
    // New has emptied the summary of the window (also with no vehicle open).
    void windowCleared();
    // A save writes its files (the window shows the busy cursor meanwhile).
    void busy(bool on);
    void vehicleSaved();
    // The vehicle picture to show; empty clears it.
    void pictureChanged(const QString &path);
    // The registration number or default driver of the open vehicle changed.
    void vehicleSettingsChanged();
    // A line for the status bar (what the open did that the user should
    // know without being stopped by a box).
    void statusNote(const QString &text);
};
