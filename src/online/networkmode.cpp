/*
 * Builds and clears the network-mode settings: a chosen folder becomes its NetworkFolder value,
 * the chooser opens beside the database in use, and the reset changes three keys in one batch.
 */
#include "online/networkmode.h"

#include "base/settingsini.h"
#include "storage/driverdatabase.h"

#include <QFileInfo>

QString networkFolderValue(const QString &chosen) {
    // "/share" gives "/share/".
    return chosen.endsWith(u'/') ? chosen : chosen + u'/';
}

QString driverDatabaseFolder() {
    return QFileInfo(DriverDatabase::path()).absolutePath();
}

void resetNetworkMode() {
    SettingsIni &ini = settingsIni();
    IniFile::Batch batch(ini);
    batch.deleteKey(Key::NetworkFolder.sectionName(), Key::NetworkFolder.keyName());
    batch.deleteKey(Key::DriverDatabasePath.sectionName(), Key::DriverDatabasePath.keyName());
    batch.writeBool(Key::NetworkMode.sectionName(), Key::NetworkMode.keyName(), false);
    batch.commit();
}
