/*
 * Tests the profile helpers: password values stored as a scrambled salted key, values encoded
 * through Windows-1252 and the profile scrambler within a length limit, and profileComplete's
 * check that both the settings file and a vehicle ini file hold every required key.
 */
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "online/onlineprofile.h"
#include "online/profilescrambler.h"
#include "testsupport.h"

#include <gtest/gtest.h>

TEST(OnlineProfile, PasswordIsStoredAsItsSaltedKey) {
    // PBKDF2-HMAC-SHA256 of "secret", salt "1234567", 100,000 rounds.
    const QString stored = profilePasswordValue("secret", "1234567");
    EXPECT_EQ(DecryptStr(stored.toLatin1()),
              "f8ba9a1db568c81c1423905a80993a2f0f6dbf7af466f3d42abab4b197b47673");
    EXPECT_NE(profilePasswordValue("secret", "7654321"), stored);
}

TEST(OnlineProfile, ValuesGoThroughWindows1252) {
    EXPECT_EQ(decodeProfileValue(encodeProfileValue("Škoda; \"x|y\" €")), "Škoda; \"x|y\" €");
    // Characters that Windows-1252 cannot hold come back as question marks.
    EXPECT_EQ(decodeProfileValue(encodeProfileValue(QString::fromUtf8("Łada ✓"))), "?ada ?");
    // 1020 plain bytes form 255 blocks of 4, and each block scrambles to 6 characters, giving
    // 1530. One more byte is refused with EConvertError.
    EXPECT_EQ(encodeProfileValue(QString(1020, 'a')).size(), 1530);
    EXPECT_THROW(encodeProfileValue(QString(1021, 'a')), EConvertError);
}

TEST(OnlineProfile, CompleteOnlyWithAllFifteenKeys) {
    TempProgramFolder folder;
    for (const SettingKey *k :
         {&Key::ProfileUserID, &Key::ProfileNickname, &Key::ProfilePassword, &Key::ProfileCountry})
        settingsIni().writeString(*k, encodeProfileValue("v"));
    std::optional<IniFile> vehicle = IniFile(folder.file("car.ini"));
    for (const char *key : online::VehicleProfileKeys)
        if (QLatin1String(key) != QLatin1String("Enginesize"))
            vehicle->writeString("Profile", key, encodeProfileValue("v"));
    // With Enginesize absent the profile is incomplete. An empty value for it is enough to
    // complete the profile.
    EXPECT_FALSE(profileComplete(vehicle));
    vehicle->writeString("Profile", "Enginesize", "");
    EXPECT_TRUE(profileComplete(vehicle)); // values are not looked at
    EXPECT_FALSE(profileComplete(std::nullopt));
    // Removing one settings key makes the profile incomplete again, so both files are checked.
    settingsIni().deleteKey("Settings", "ProfileCountry");
    EXPECT_FALSE(profileComplete(vehicle));
}
