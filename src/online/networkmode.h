#pragma once
// The network-mode settings: the shared folder of the vehicle files and the
// shared driver database file, and the reset that clears both.
#include <QString>

// The NetworkFolder value for a chosen folder: the folder with one trailing "/".
QString networkFolderValue(const QString &chosen);

// The folder the driver database chooser opens in: that of the database in use.
QString driverDatabaseFolder();

// Deletes NetworkFolder and DriverDatabasePath and writes NetworkMode off, in
// one rewrite of the settings file.
void resetNetworkMode();
