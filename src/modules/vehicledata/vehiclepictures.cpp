/*
 * Reads and writes the picture entries of a vehicle's settings file. Slot keys and the
 * last-picture key are built from the vehicle name, and checkVehicleName must accept that name
 * before any write. Lookups read the stored relative path and resolve it under a folder, and they
 * return a path only when it names an existing regular file. Writes open the settings file through
 * the vehicle's file set, and storeAdded sets the slot entry and the last-picture entry in one
 * batch.
 */
#include "modules/vehicledata/vehiclepictures.h"

#include <QDir>
#include <QFileInfo>

#include "base/fqexception.h"
#include "base/inifile.h"
#include "storage/vehiclefileset.h"

namespace VehiclePictures {

namespace {
const QString Section = QStringLiteral("Pictures");
} // namespace

QString slotKey(const QString &vehicle, int slot) {
    // Slot 1, and any number below it, uses the bare name. For vehicle "Van", slot 1 gives "Van"
    // and slot 3 gives "Van_3".
    return slot <= 1 ? vehicle : vehicle + QStringLiteral("_%1").arg(slot);
}

QString lastKey(const QString &vehicle) {
    return vehicle + QStringLiteral("_last");
}

void checkVehicleName(const QString &vehicle) {
    // A leading or trailing blank fails because trimmed() then differs from the name, as with "
    // Van".
    const bool bad = vehicle.isEmpty() || vehicle.contains(u'=') || vehicle.startsWith(u'[') ||
                     vehicle.startsWith(u';') || vehicle.contains(u'\r') ||
                     vehicle.contains(u'\n') || vehicle.trimmed() != vehicle;
    if (bad)
        throw EIniFileException(
            QStringLiteral("The vehicle name \"%1\" cannot name a picture in the vehicle settings "
                           "file (it holds \"=\", begins with \"[\" or \";\" or with a blank). "
                           "Save the vehicle under another name to keep pictures.")
                .arg(vehicle));
}

QString stored(const QString &iniPath, const QString &key) {
    return IniFile(iniPath).readString(Section, key, {});
}

std::optional<QString> existingFile(const QString &folder, const QString &relative) {
    const auto file = resolveUnderFolder(folder, relative);
    // The result is nullopt when resolveUnderFolder yields nothing, or when the path it yields is
    // a folder or is not there.
    if (file && QFileInfo(*file).isFile())
        return file;
    return std::nullopt;
}

std::optional<QString> storedFile(const QString &folder, const QString &iniPath,
                                  const QString &key) {
    return existingFile(folder, stored(iniPath, key));
}

namespace {
// The vehicle's settings file, created (when missing) with its fuel file's
// rights, after a cut-off save of its set is finished.
IniFile vehicleIni(const QString &iniPath) {
    // The fuel file's path is turned back into the set's base path, and both the fuel file and the
    // bare base are passed on to locate or create the settings file.
    const QString base = VehicleFileSet::fromFuelFile(iniPath).basePath;
    return vehicleSettingsFile({base + VehicleFileSet::extension(Module::Fuel), base});
}
} // namespace

void storeAdded(const QString &iniPath, const QString &vehicle, const QString &key,
                const QString &relative) {
    // The name is checked before vehicleIni can create the file, so a refused name leaves nothing
    // behind on disk.
    checkVehicleName(vehicle);
    IniFile ini = vehicleIni(iniPath);
    IniFile::Batch batch(ini);
    batch.writeString(Section, key, relative);
    batch.writeString(Section, lastKey(vehicle), relative);
    // Neither entry reaches the file before commit. A failure leaves the slot and the last-picture
    // entry as they were.
    batch.commit();
}

void storeShown(const QString &iniPath, const QString &vehicle, const QString &relative) {
    checkVehicleName(vehicle);
    vehicleIni(iniPath).writeString(Section, lastKey(vehicle), relative);
}

} // namespace VehiclePictures
