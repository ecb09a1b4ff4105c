#pragma once
// The vehicle's six picture slots: each slot's entry in section "Pictures" of
// the vehicle settings file holds the picture's path relative to the network
// folder, and "<vehicle>_last" the picture last added or shown. The display
// options of the picture live in the program's settings.
#include <QString>
#include <optional>

namespace VehiclePictures {

inline constexpr int Slots = 6;

// The entry of slot 1..6: the vehicle name, then "_2" .. "_6".
QString slotKey(const QString &vehicle, int slot);
QString lastKey(const QString &vehicle);

// A vehicle name that an ini key cannot hold as it stands ("=" inside, a
// leading "[" or ";", a line break, blanks around) would be read back under
// another key: it is refused with EIniFileException.
void checkVehicleName(const QString &vehicle);

// The stored entry of `key` in the settings file `iniPath` ("" when missing).
QString stored(const QString &iniPath, const QString &key);
// The existing file a stored entry `relative` names under `folder`, or nullopt.
std::optional<QString> existingFile(const QString &folder, const QString &relative);
// The same for the entry of `key` in the settings file `iniPath`.
std::optional<QString> storedFile(const QString &folder, const QString &iniPath,
                                  const QString &key);

// An added picture: its entry under `key` and as the last one, in one rewrite
// of the file. Throws FqException (the file stays as it was).
void storeAdded(const QString &iniPath, const QString &vehicle, const QString &key,
                const QString &relative);
// A shown picture becomes the last one.
void storeShown(const QString &iniPath, const QString &vehicle, const QString &relative);

} // namespace VehiclePictures
