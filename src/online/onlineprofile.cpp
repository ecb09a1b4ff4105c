/*
 * Turns profile texts into their stored scrambled form and back, derives the stored password
 * value, and reads the stored keys out again. profileComplete only checks that the keys exist.
 * storedOwnRow reads and decodes them into the cells of the user's own row, so a key missing there
 * gives an empty cell.
 */
#include "online/onlineprofile.h"

#include "base/fqexception.h"
#include "base/pbkdf2.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "online/profilescrambler.h"
#include "storage/vehiclefiles.h"

QString encodeProfileValue(const QString &text) {
    // The scrambled output holds only alphabet characters, so Latin-1 carries it into a QString
    // unchanged.
    return QString::fromLatin1(EncryptStr(textcodec::toWindows1252(text)));
}

QString decodeProfileValue(const QString &stored) {
    return textcodec::fromWindows1252(DecryptStr(stored.toLatin1()));
}

QString profilePasswordValue(const QString &password, const QString &userId) {
    // A 32-byte key gives 64 hex characters, which EncryptStr turns into 16 blocks, or 96
    // characters.
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), textcodec::toWindows1252(userId),
                                        online::ProfilePasswordRounds, 32);
    return QString::fromLatin1(EncryptStr(key.toHex()));
}

std::optional<IniFile> openVehicleProfileIni(VehicleFiles *files) {
    if (!files || files->vehicleIniPath().isEmpty())
        return std::nullopt;
    return VehicleFiles::settingsFile(files->currentSet());
}

bool profileComplete(const std::optional<IniFile> &vehicleIni) {
    const SettingsIni &ini = settingsIni();
    for (const SettingKey *k :
         {&Key::ProfileUserID, &Key::ProfileNickname, &Key::ProfilePassword, &Key::ProfileCountry})
        if (!ini.valueExists(*k))
            return false;
    // The personal keys are checked first, and even a complete personal part fails while no
    // vehicle file is open.
    if (!vehicleIni)
        return false;
    const QString section = QLatin1String(online::VehicleProfileSection);
    for (const char *key : online::VehicleProfileKeys)
        if (!vehicleIni->valueExists(section, QLatin1String(key)))
            return false;
    return true;
}

namespace {
// A profile value as a table cell reads back: the table file writes a line
// break as "|" and reads every "|" as one, so a "|" typed in the profile is
// put in that form at once, and the own row still matches after the table
// went through a file.
QString cellText(const QString &value) {
    QString text = value;
    // For example, "a|b" becomes "a", CR LF, "b".
    return text.replace(u'|', QStringLiteral("\r\n"));
}
} // namespace

online::OwnRow storedOwnRow(const IniFile &vehicleIni) {
    const SettingsIni &ini = settingsIni();
    const QString section = QLatin1String(online::VehicleProfileSection);
    // Shadows the global decoder so that every cell below is decoded and then put in cell form.
    // The global decoder is reached through "::".
    auto decodeProfileValue = [](const QString &stored) {
        return cellText(::decodeProfileValue(stored));
    };
    auto vehicle = [&](const char *key) {
        return decodeProfileValue(vehicleIni.readString(section, QLatin1String(key), QString()));
    };
    online::OwnRow row;
    row.userId = decodeProfileValue(ini.readString(Key::ProfileUserID, QString()));
    row.nickname = decodeProfileValue(ini.readString(Key::ProfileNickname, QString()));
    // The password is copied as its stored Latin-1 bytes and is never decoded.
    row.scrambledPassword = ini.readString(Key::ProfilePassword, QString()).toLatin1();
    row.country = decodeProfileValue(ini.readString(Key::ProfileCountry, QString()));
    row.vehicleName = vehicle("Vehiclename");
    row.maker = vehicle("Maker");
    row.model = vehicle("Model");
    row.fullModelName = vehicle("Fullmodelname");
    row.productionYear = vehicle("Productionyear");
    row.transmission = vehicle("Transmission");
    row.powerKw = vehicle("Powerkw");
    row.powerHp = vehicle("Powerhp");
    row.engineSize = vehicle("Enginesize");
    row.fuelType = vehicle("Fueltype");
    row.fuelCalculation = vehicle("Fuelcalculation");
    return row;
}
