/*
 * Tests the settings catalogue and the settings-file wrapper. Keys must be unique and their
 * defaults must parse as their type. Readers fall back to catalogue defaults when the file or a
 * value is missing. The wrapper follows whichever temporary program folder is current. Files the
 * program writes for itself take their permissions from the umask rather than from the folder.
 */
#include "base/applogs.h"
#include "base/formatsettings.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "testsupport.h"

#include <QFile>
#include <QSet>
#include <sys/stat.h>

TEST(SettingsCatalogue, EveryKeyIsNamedOnceAndItsDefaultReadsAsItsType) {
    QSet<QString> seen;
    int inSettings = 0;
    for (const SettingKey *k : Key::All) {
        // The id is lowercased, so two keys that differ only in case count as a duplicate.
        const QString id = k->sectionName().toLower() + '/' + k->keyName().toLower();
        EXPECT_FALSE(seen.contains(id)) << id;
        seen.insert(id);
        // The comparison adds 1 for each key in the Settings section.
        inSettings += k->sectionName() == "Settings";
        if (k->type == SettingType::Integer) {
            EXPECT_TRUE(IniFile::parseInteger(k->def).has_value()) << k->name;
        }
        if (k->type == SettingType::Bool) {
            EXPECT_TRUE(QString(k->def) == "0" || QString(k->def) == "1") << k->name;
        }
    }
    // The number of Settings keys is pinned, so adding or removing one there needs this count
    // changed.
    EXPECT_EQ(inSettings, 95);
}

TEST(SettingsIni, WithoutAFileEveryReaderGetsTheCatalogueDefault) {
    TempProgramFolder folder;
    SettingsIni &ini = settingsIni();
    // The file name already points into the program folder before the file exists.
    EXPECT_EQ(ini.fileName(), folder.file("fendelquist.ini"));
    EXPECT_FALSE(ini.readBool(Key::AutoSave));
    EXPECT_TRUE(ini.readBool(Key::CollectLog));
    EXPECT_EQ(ini.readInteger(Key::DueFormWidth), 500);
    EXPECT_EQ(ini.readString(Key::Currency), "EUR");
    // When the caller passes its own default, that default comes back while no value is stored.
    EXPECT_EQ(ini.readString(Key::Distance, "mile"), "mile");
    EXPECT_EQ(ini.readFloat(Key::OdometerOffset), 1.0);
    // Some defaults are worked out at read time, from the program folder or from the format
    // settings.
    EXPECT_EQ(ini.readString(Key::NetworkFolder), folder.path());
    EXPECT_EQ(ini.readString(Key::DriverDatabasePath), folder.file("driver.fqd"));
    EXPECT_EQ(ini.readString(Key::DateFormat), formatSettings().shortDateFormat());
    EXPECT_EQ(ini.readString(Key::Separator), QString(formatSettings().decimalSeparator()));
    // YellowLimit exists in two sections as two separate keys with different types and defaults.
    EXPECT_EQ(ini.readInteger(Key::Health::YellowLimit), 90);
    EXPECT_EQ(ini.readString(Key::YellowLimit), "25");
    EXPECT_EQ(ini.readInteger(Key::DateBefore), 0);
    // Reading never creates the file.
    EXPECT_FALSE(folder.exists("fendelquist.ini"));

    ini.writeBool(Key::AutoSave, true); // the first switch creates the file
    // The file is written with CRLF line ends and a section header.
    EXPECT_EQ(folder.read("fendelquist.ini"), "[Settings]\r\nAutoSave=1\r\n");
}

TEST(SettingsIni, StoredValuesAndTheirFallbacks) {
    TempProgramFolder folder;
    folder.write("fendelquist.ini", "[Settings]\n"
                                    "Pictureproportional=0\n"
                                    "Currency=\n"
                                    "CollectLog=\n"
                                    "YellowLimit=33\n"
                                    "[HealthIndex]\n"
                                    "LastFuelAverage=12.5\n"
                                    "YellowLimit=70\n");
    SettingsIni &ini = settingsIni();
    EXPECT_FALSE(ini.readBool(Key::PictureProportional));
    EXPECT_EQ(ini.readString(Key::Currency), ""); // present but empty: empty text
    EXPECT_TRUE(ini.readBool(Key::CollectLog));   // ...but the default for a boolean
    // "12.5" does not parse as an integer, so the integer reader gives the default 10 instead of
    // truncating to 12.
    EXPECT_EQ(ini.readInteger(Key::Health::LastFuelAverage), 10);
    EXPECT_EQ(ini.readString(Key::Health::LastFuelAverage), "12.5");
    EXPECT_EQ(ini.readInteger(Key::Health::YellowLimit), 70);
    EXPECT_EQ(ini.readString(Key::YellowLimit), "33");
    // Once a key is deleted, its reader falls back to the catalogue default again.
    ini.deleteKey(Key::Currency);
    EXPECT_FALSE(ini.valueExists(Key::Currency));
    EXPECT_EQ(ini.readString(Key::Currency), "EUR");
}

TEST(SettingsIni, FollowsTheProgramFolder) {
    TempProgramFolder first;
    settingsIni().writeInteger(Key::Starts, 3);
    {
        // The inner folder replaces the outer one as the program folder, so Starts reads its
        // default 0 there.
        TempProgramFolder second;
        EXPECT_EQ(settingsIni().readInteger(Key::Starts), 0);
    }
}

// In a program folder every account may write, the program's own settings and
// logs stay the user's: an account that could edit them could switch the
// login off. A vehicle's settings file there is shared as the folder is.
TEST(SettingsIni, TheProgramsOwnFilesTakeTheUmaskWhateverTheFolderGrants) {
    TempProgramFolder folder;
    // The folder is made writable by everyone, so permissions that followed the folder would show
    // up as 0666.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    // With a umask of 022, files created under it are expected to come out as 0644.
    const mode_t oldMask = ::umask(022);
    settingsIni().writeString(Key::Currency, "EUR");
    appLogs().appendErrorlog("an entry");
    appLogs().saveErrorlog();
    IniFile(folder.file("ftp.ftp")).writeString("Server", "Host", "x");
    // A vehicle's settings file (its fuel file the model) is shared as its folder is.
    IniFile golf(folder.file("Golf.ini"));
    golf.setNewFileModel(folder.file("Golf.fqf"));
    golf.writeString("VehicleData", "RegNumber", "X");
    ::umask(oldMask);
    const auto modeOf = [&](const char *name) {
        struct stat st {};
        ::stat(QFile::encodeName(folder.file(name)).constData(), &st);
        // Only the permission bits are compared, not the file-type bits.
        return st.st_mode & 0777;
    };
    EXPECT_EQ(modeOf("fendelquist.ini"), 0644u);
    EXPECT_EQ(modeOf("error.log"), 0644u);
    EXPECT_EQ(modeOf("ftp.ftp"), 0644u);
    EXPECT_EQ(modeOf("Golf.ini"), 0666u);
}
