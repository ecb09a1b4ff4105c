#pragma once
// The user's profile for the online database: the personal part in
// [Settings] of the program's settings, the vehicle part in [Profile] of the
// open vehicle's settings file. Every value is stored scrambled
// (Windows-1252, then EncryptStr); the password never as itself, only as
// the hex form of a slow salted key derived from it.
#include "base/inifile.h"
#include "online/onlinedb.h"

#include <QString>
#include <array>
#include <optional>

class VehicleFiles;

namespace online {
inline constexpr int ProfilePasswordRounds = 100000;
inline constexpr const char *VehicleProfileSection = "Profile";

// The keys of [Profile], in the order the dialog stores them.
inline constexpr std::array<const char *, 11> VehicleProfileKeys{
    "Vehiclename", "Maker",   "Model",      "Fullmodelname", "Productionyear", "Transmission",
    "Powerkw",     "Powerhp", "Enginesize", "Fueltype",      "Fuelcalculation"};
} // namespace online

// The scrambled form of a profile text. Throws EConvertError when its
// Windows-1252 form is over 1020 bytes.
QString encodeProfileValue(const QString &text);
// The text of a scrambled profile value; characters outside Windows-1252
// became "?" on the way in.
QString decodeProfileValue(const QString &stored);

// The stored password: EncryptStr of the hex PBKDF2-HMAC-SHA256 key of the
// password's UTF-8 text, salted with the Windows-1252 form of the user's
// identity, over ProfilePasswordRounds rounds.
QString profilePasswordValue(const QString &password, const QString &userId);

// The open vehicle's settings file, through the vehicle file flows; none
// while no vehicle is open (nothing may be written then).
std::optional<IniFile> openVehicleProfileIni(VehicleFiles *files);

// All four personal keys and all eleven vehicle keys exist (their values are
// not looked at). Without a vehicle the vehicle keys count as missing.
bool profileComplete(const std::optional<IniFile> &vehicleIni);

// The own row's profile cells from the stored keys (the password stays
// scrambled), a "|" already as the line break the table file makes of it;
// the figures are left to the caller.
online::OwnRow storedOwnRow(const IniFile &vehicleIni);
