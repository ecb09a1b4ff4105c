/*
 * Tests the backup of a vehicle's file set into a dated ZIP archive. Each test calls MakeBackupZip
 * or MakeExternalBackupZip on the fuel file of a vehicle built in a temporary program folder, then
 * reads the archive back with zipreadback to check entry names, order, bytes, times, modes,
 * comment and records of formats. A scripted prompter gives the user's answers and keeps the
 * messages shown, so tests can check both. Failures are checked through FqException messages, with
 * the day's archive and the backup folder left as they were.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include "base/formatconversion.h"
#include "base/fqexception.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "filewritechecks.h"
#include "storage/backup.h"
#include "storage/filesetwriter.h"
#include "testsupport.h"
#include "valuerows.h"
#include "zipreadback.h"

using namespace zipreadback;

namespace {

// A fresh fixture per test: SetUp writes the vehicle "car" under "cars/" and the driver database
// "driver.fqd" at the top of the program folder.
struct BackupTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    // Every default archive name in these tests is built from this day, giving the suffix
    // "_2025_1_1".
    const QDate day{2025, 1, 1};
    // Path of the vehicle's ".fqf" file, which is what the backup calls are given.
    QString fuel;

    // The vehicle "car" in "cars/" with every file of its set, each with its
    // own content and a time in the past.
    void SetUp() override {
        fuel = makeVehicle(QStringLiteral("cars"));
        folder.write("driver.fqd", "drivers");
    }

    // Order in which makeVehicle writes the set. The archive's order differs: the driver database
    // comes after ".fqt", and its record of formats comes last.
    static inline const QStringList exts = {".fqf", ".fqm", ".fqv", ".fqe", ".fqt",     ".fqp",
                                            ".fqa", ".fqr", ".ind", ".vdt", "_log.dat", ".ini"};

    // Each file holds "<sub><ext>" followed by 500 'x', so "cars/car.fqv" starts with "cars.fqv".
    // That lets a test tell which folder an archived entry came from. The file is opened because
    // setFileTime acts on an open file. The return value is the path of the fuel file.
    QString makeVehicle(const QString &sub, const QString &vehicle = QStringLiteral("car")) {
        for (const QString &ext : exts) {
            const QString name = sub + u'/' + vehicle + ext;
            folder.write(name, (sub + ext).toUtf8() + QByteArray(500, 'x'));
            QFile f(folder.file(name));
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime(QDate(2024, 6, 1), QTime(10, 20, 30)),
                          QFileDevice::FileModificationTime);
        }
        return folder.file(sub + u'/' + vehicle + ".fqf");
    }

    // The day's archive in the default "backup" folder under the program folder.
    QString archive() const { return folder.file("backup/Fendelquist_backup_car_2025_1_1.zip"); }
};

// Only car.fqm is set to 0600, so the mode check below shows that each entry takes its own file's
// mode rather than one shared mode.
TEST_F(BackupTest, ArchiveHoldsTheSetUnderBareNamesInOrder) {
    ::chmod(QFile::encodeName(folder.file("cars/car.fqm")).constData(), 0600);
    EXPECT_EQ(MakeBackupZip(fuel, day), archive());
    const ReadBack zip = readArchive(archive());
    ASSERT_TRUE(zip.ok);
    EXPECT_EQ(zip.names(),
              QStringList({"car.fqf", "car.fqm", "car.fqv", "car.fqe", "car.fqt", "driver.fqd",
                           "car.fqp", "car.fqa", "car.fqr", "car.ind", "car.vdt", "car_log.dat",
                           "car.ini", "driver.fqd.ini"}));
    // The archive comment records the vehicle's absolute folder. Another test uses it to tell
    // archives of two folders apart.
    EXPECT_EQ(zip.comment, QFileInfo(fuel).absolutePath());
    for (const Entry &e : zip.entries) {
        const QString source =
            e.name.startsWith("driver.fqd") ? folder.file(e.name) : folder.file("cars/" + e.name);
        // The archived ".ini" entries may differ from the disk, so they are checked in their own
        // test.
        if (!e.name.endsWith(".ini")) { // the records of formats: below
            EXPECT_EQ(e.bytes, fileBytes(source)) << e.name;
        }
        EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << e.name;
        // ZIP keeps times to two seconds.
        if (QFileInfo::exists(source)) {
            EXPECT_LE(qAbs(e.mtime - QFileInfo(source).lastModified().toSecsSinceEpoch()), 2)
                << e.name;
        }
        struct stat st {};
        // "driver.fqd.ini" has no file on disk, so stat fails for it and it is skipped. For the
        // others the whole st_mode, type bits included, must match.
        if (::stat(QFile::encodeName(source).constData(), &st) == 0) {
            EXPECT_EQ(e.mode, quint32(st.st_mode)) << e.name;
        }
    }
    // Silent by default: ShowBackupMessage is absent.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join("\n").toStdString();
}

// Files missing from disk are simply left out. A driver database set by DriverDatabasePath is
// archived under its own file name, "drivers.db", with its record as "drivers.db.ini".
TEST_F(BackupTest, MissingFilesAreLeftOutAndTheDriverDatabaseKeepsItsName) {
    QFile::remove(folder.file("cars/car.fqe"));
    QFile::remove(folder.file("cars/car_log.dat"));
    QDir().mkpath(folder.file("shared"));
    folder.write("shared/drivers.db", "d");
    settingsIni().writeString(Key::DriverDatabasePath, folder.file("shared/drivers.db"));
    MakeBackupZip(fuel, day);
    EXPECT_EQ(readArchive(archive()).names(),
              QStringList({"car.fqf", "car.fqm", "car.fqv", "car.fqt", "drivers.db", "car.fqp",
                           "car.fqa", "car.fqr", "car.ind", "car.vdt", "car.ini",
                           "drivers.db.ini"}));
}

// The drivers kept beside the vehicle, which its open shows, go with it.
TEST_F(BackupTest, TheCopyOfTheDriversKeptBesideTheVehicleGoesWithIt) {
    // The copy is plain content, but its ".ini" is kept byte for byte (checked below), unlike the
    // vehicle's own settings file.
    folder.write("cars/car_driver.fqd", "kept drivers");
    folder.write("cars/car_driver.fqd.ini", "[Formats]\r\n");
    MakeBackupZip(fuel, day);
    const ReadBack zip = readArchive(archive());
    // The first ten entries are as in the full set. The kept drivers and their record go in after
    // "car_log.dat" and before "car.ini".
    EXPECT_EQ(zip.names().mid(10),
              QStringList({"car.vdt", "car_log.dat", "car_driver.fqd", "car_driver.fqd.ini",
                           "car.ini", "driver.fqd.ini"}));
    for (const Entry &e : zip.entries) {
        if (e.name.startsWith("car_driver")) {
            EXPECT_EQ(e.bytes, fileBytes(folder.file("cars/" + e.name))) << e.name;
        }
    }
}

// The archive carries the records of the formats its files were written in:
// the vehicle's settings file as it stands, with a record added where the
// file on disk has none (the formats its data reads in now), and without
// the lock; the drivers' record beside the database. The files on disk stay
// as they were.
TEST_F(BackupTest, TheRecordsOfFormatsGoWithTheFiles) {
    // Formats are saved here and put back right after the backup, since this test changes them.
    const FormatSettings before = formatSettings();
    const FormatSettings dotted = dottedFormats();
    const FormatSettings slashed = slashedFormats();
    formatSettings() = slashed;
    // The dotted formats are recorded in the program settings as the ones unrecorded data reads
    // in. The checks below expect them in the archived "car.ini" indicator section and in
    // "driver.fqd.ini".
    UnrecordedFormats::recordOnce(settingsIni(), dotted);
    IniFile ini(folder.file("cars/car.ini"));
    // Removing the file first leaves "car.ini" with only what this batch writes: a slashed record,
    // a registration number and the lock entries.
    QFile::remove(ini.fileName());
    IniFile::Batch b(ini);
    FormatRecord::write(b, slashed);
    b.writeString("VehicleData", "RegNumber", "B-XY 123");
    b.writeString("Connect", "Locked", "1");
    b.writeString("Connect", "UserName", "alice");
    b.commit();
    const QByteArray onDisk = folder.read("cars/car.ini");
    MakeBackupZip(fuel, day);
    formatSettings() = before;
    EXPECT_EQ(folder.read("cars/car.ini"), onDisk);
    // The drivers' record exists only inside the archive.
    EXPECT_FALSE(folder.exists("driver.fqd.ini"));

    // Extracts one entry to "unpacked/" and opens it. If no entry has that name, nothing is
    // written and the IniFile names a file that is not there.
    auto entry = [&](const QString &name) {
        for (const Entry &e : readArchive(archive()).entries)
            if (e.name == name)
                folder.write("unpacked/" + name, e.bytes);
        return IniFile(folder.file("unpacked/" + name));
    };
    // True only when the section holds a record and it matches the expected formats.
    auto records = [](const IniFile &f, const QString &section, const FormatSettings &expected) {
        const auto r = FormatRecord::read(f, expected, section);
        return r.formats && sameValueFormats(*r.formats, expected);
    };
    const IniFile car = entry("car.ini");
    EXPECT_TRUE(records(car, FormatRecord::Section, slashed));
    EXPECT_TRUE(records(car, FormatRecord::IndicatorSection, dotted));
    EXPECT_EQ(car.readString("VehicleData", "RegNumber", {}), "B-XY 123");
    EXPECT_FALSE(car.valueExists("Connect", "Locked"));
    EXPECT_FALSE(car.valueExists("Connect", "UserName"));
    EXPECT_TRUE(records(entry("driver.fqd.ini"), FormatRecord::Section, dotted));
}

// A vehicle named as the driver database has the settings file
// "driver.fqd.ini", the name of the drivers' record: the drivers' two go
// into a folder of their own, and unpacked, every file is back beside
// those it was beside, each with its record of formats.
TEST_F(BackupTest, AVehicleNamedAsTheDriverDatabaseIsBackedUpAndRestored) {
    // The vehicle's settings file becomes "cars/driver.fqd.ini", the same bare name as the
    // drivers' record.
    const QString named = makeVehicle("cars", "driver.fqd");
    const QString zipFile = folder.file("backup/Fendelquist_backup_driver.fqd_2025_1_1.zip");
    EXPECT_EQ(MakeBackupZip(named, day), zipFile);
    const ReadBack zip = readArchive(zipFile);
    ASSERT_TRUE(zip.ok);
    // Expected order: the first five vehicle files, the database under "drivers/", the remaining
    // seven vehicle files, then the drivers' record under "drivers/".
    QStringList expected;
    for (const QString &ext : exts.mid(0, 5))
        expected << "driver.fqd" + ext;
    expected << "drivers/driver.fqd";
    for (const QString &ext : exts.mid(5))
        expected << "driver.fqd" + ext;
    expected << "drivers/driver.fqd.ini";
    EXPECT_EQ(zip.names(), expected);

    for (const Entry &e : zip.entries)
        folder.write("restored/" + e.name, e.bytes);
    // The first eleven extensions leave out ".ini", whose archived copy carries added records.
    // Those are checked only for a readable record.
    for (const QString &ext : exts.mid(0, 11))
        EXPECT_EQ(folder.read("restored/driver.fqd" + ext), folder.read("cars/driver.fqd" + ext))
            << qPrintable(ext);
    EXPECT_EQ(folder.read("restored/drivers/driver.fqd"), "drivers");
    for (const char *record : {"restored/driver.fqd.ini", "restored/drivers/driver.fqd.ini"})
        EXPECT_TRUE(FormatRecord::read(IniFile(folder.file(record)), formatSettings(),
                                       FormatRecord::Section)
                        .formats)
            << qPrintable(record);
}

TEST_F(BackupTest, ArchiveNamesCarryNoLeadingZeros) {
    // Month and day are written without padding: 3 and 5, not 03 and 05.
    EXPECT_EQ(Backup::archiveName("car", QDate(2025, 3, 5)), "Fendelquist_backup_car_2025_3_5.zip");
    EXPECT_EQ(Backup::archiveName("car", QDate(2025, 12, 31)),
              "Fendelquist_backup_car_2025_12_31.zip");
    // Due on a day with no archive, not due once that day's archive exists, and due again the next
    // day, whose name differs.
    EXPECT_TRUE(Backup::dailyBackupDue("car", day));
    MakeBackupZip(fuel, day);
    EXPECT_FALSE(Backup::dailyBackupDue("car", day));
    EXPECT_TRUE(Backup::dailyBackupDue("car", day.addDays(1)));
}

// Replacing happens for the whole archive: an entry for a file deleted since the first backup is
// gone, and a changed file carries its new bytes.
TEST_F(BackupTest, ASecondBackupOfTheDayReplacesTheEntries) {
    MakeBackupZip(fuel, day);
    QFile::remove(folder.file("cars/car.fqm"));
    folder.write("cars/car.fqf", "changed");
    MakeBackupZip(fuel, day);
    const ReadBack zip = readArchive(archive());
    EXPECT_FALSE(zip.names().contains("car.fqm"));
    EXPECT_EQ(zip.entries.at(0).bytes, "changed");
    // Exactly one file in "backup": no second archive and no staging files.
    EXPECT_EQ(QDir(folder.file("backup")).entryList(QDir::Files).size(), 1); // no leftovers
}

TEST_F(BackupTest, CompletionMessages) {
    // With the switch written as false, the daily backup shows one message naming the archive with
    // native separators.
    settingsIni().writeBool(Key::ShowBackupMessage, false);
    MakeBackupZip(fuel, day);
    EXPECT_EQ(prompts.texts(),
              QStringList({"Backup ready > " + QDir::toNativeSeparators(archive())}));

    // The external backup reports whatever the switch says.
    settingsIni().writeBool(Key::ShowBackupMessage, true);
    QDir().mkpath(folder.file("usb"));
    settingsIni().writeString(Key::ExternalBackupFolder, folder.file("usb"));
    const QString external = folder.file("usb/Fendelquist_backup_car_2025_1_1.zip");
    EXPECT_EQ(MakeExternalBackupZip(fuel, day), external);
    EXPECT_EQ(prompts.texts().last(), "Backup ready > " + QDir::toNativeSeparators(external));
    // The external archive holds the same 14 entries as the full set in the first test.
    EXPECT_EQ(readArchive(external).names().size(), 14);
}

TEST_F(BackupTest, AMissingFuelFileKeepsTheDaysArchive) {
    settingsIni().writeBool(Key::ShowBackupMessage, false);
    MakeBackupZip(fuel, day);
    const QByteArray before = fileBytes(archive());
    QFile::remove(fuel);
    // The count includes the completion message from the first backup, so exactly one more prompt
    // must follow.
    const size_t shownBefore = prompts.shown().size();
    EXPECT_EQ(MakeBackupZip(fuel, day), QString());
    EXPECT_EQ(fileBytes(archive()), before);
    ASSERT_EQ(prompts.shown().size(), shownBefore + 1);
    // Returns an empty path and shows this message without touching the existing archive.
    EXPECT_EQ(prompts.shown().back().text, "No file found to be added to the backup zip!");
}

TEST_F(BackupTest, AnotherFoldersArchiveIsReplacedOnlyWhenTheUserAgrees) {
    MakeBackupZip(fuel, day);
    const QByteArray first = fileBytes(archive());
    // A vehicle also named "car" in another folder maps to the same archive name but a different
    // comment. That difference is what triggers the question.
    const QString other = makeVehicle("elsewhere");

    prompts.answer(Prompter::No);
    // On "No" the backup returns an empty path and the archive keeps the first folder's bytes.
    EXPECT_EQ(MakeBackupZip(other, day), QString());
    EXPECT_EQ(fileBytes(archive()), first);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QFileInfo(other).absolutePath()));

    prompts.answer(Prompter::Yes);
    EXPECT_EQ(MakeBackupZip(other, day), archive());
    const ReadBack zip = readArchive(archive());
    EXPECT_EQ(zip.comment, QFileInfo(other).absolutePath());
    // Content starting with "elsewhere.fqf" shows the entries now come from the other folder.
    EXPECT_TRUE(zip.entries.at(0).bytes.startsWith("elsewhere.fqf"));
    // Both scripted answers have been used.
    EXPECT_TRUE(prompts.scriptDone());
}

// Each failure is reported by an exception and leaves the archive of the day
// exactly as it was.
TEST_F(BackupTest, FailuresKeepTheOldArchive) {
    // One failure: its label, a step run after a good first backup, a progress callback passed to
    // the failing backup, and the text the exception message must contain.
    struct Case {
        const char *what;
        std::function<void(BackupTest &)> before; // after a good first backup
        Backup::Progress progress;
        const char *message;
    };
    const Case cases[] = {
        {"damaged archive",
         [](BackupTest &t) {
             t.folder.write("backup/Fendelquist_backup_car_2025_1_1.zip", "PK junk");
         },
         {},
         "no readable ZIP archive"},
        {"a file vanishes while the archive is written", [](BackupTest &) {},
         [this](double) { QFile::remove(folder.file("cars/car_log.dat")); },
         "could not be written"},
        // The archive is on the disk before it replaces the old one.
        {"the disk cannot sync the new archive",
         [](BackupTest &) {
             FileSetWriter::setSyncHookForTest(
                 [](const QString &) { throw FqException("Input/output error", "EInOutError"); });
         },
         {},
         "could not be written: Input/output error"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh good archive, so "before" is a readable archive of the
        // full set.
        QFile::remove(archive());
        MakeBackupZip(fuel, day);
        c.before(*this);
        const QByteArray before = fileBytes(archive());
        try {
            MakeBackupZip(fuel, day, c.progress);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FqException &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message)))
                << c.what << ": " << e.message().toStdString();
        }
        // The hook is cleared before the checks, so an earlier failing case cannot make later
        // cases or tests fail at sync.
        FileSetWriter::setSyncHookForTest({});
        EXPECT_EQ(fileBytes(archive()), before) << c.what;
        // Hidden files are counted too, so no staging file may remain beside the archive.
        EXPECT_EQ(QDir(folder.file("backup")).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << c.what;
        // Rewrites the set, restoring "car_log.dat" removed by the progress case.
        makeVehicle("cars");
    }
}

TEST_F(BackupTest, FoldersThatCannotBeUsed) {
    // "backup" is a file: the folder cannot be made.
    folder.write("backup", "a file");
    try {
        MakeBackupZip(fuel, day);
        ADD_FAILURE() << "no error";
    } catch (const FqException &e) {
        EXPECT_EQ(e.message(), "Cannot create  " + QDir::toNativeSeparators(folder.file("backup")));
    }
    // The file in the folder's place is left unchanged.
    EXPECT_EQ(fileBytes(folder.file("backup")), "a file");

    // The external folder is gone, or was never chosen.
    for (const QString &f : {folder.file("gone"), QString()}) {
        settingsIni().writeString(Key::ExternalBackupFolder, f);
        EXPECT_THROW(MakeExternalBackupZip(fuel, day), FqException) << f.toStdString();
    }
    // A relative name: an empty external folder must not put the archive in the working directory.
    EXPECT_FALSE(QFile::exists("Fendelquist_backup_car_2025_1_1.zip"));
}

// A backup killed while writing leaves its staging folder; the next backup
// into that folder removes it, and nothing of names the program does not give.
TEST_F(BackupTest, TheNextBackupRemovesWhatAKilledOneLeft) {
    // The staging name is the hidden archive name plus ".fendelquist-save-" and a suffix. The two
    // hidden files below lack that part and must survive.
    const QString staging = "backup/.Fendelquist_backup_car_2025_1_1.zip.fendelquist-save-Ab12Cd";
    plantLeftover(folder, staging, "Fendelquist_backup_car_2025_1_1.zip", "PK cut off");
    folder.write("backup/.Fendelquist_backup_car_2025_1_1.zip.Ab12Cd", "the user's");
    folder.write("backup/.other.zip.Ab12Cd", "not ours");
    MakeBackupZip(fuel, day);
    // The list is sorted by name: the two foreign files stay and the staging leftover is gone.
    EXPECT_EQ(QDir(folder.file("backup"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".Fendelquist_backup_car_2025_1_1.zip.Ab12Cd", ".other.zip.Ab12Cd",
                           "Fendelquist_backup_car_2025_1_1.zip"}));
    EXPECT_TRUE(readArchive(archive()).ok);
}

TEST_F(BackupTest, SomethingInTheArchivesPlaceIsNamedAsWhatItIs) {
    QDir().mkpath(folder.file("backup"));
    // Each case puts a different kind of entry at the archive's path. The message must name that
    // kind.
    const std::pair<std::function<bool()>, const char *> cases[] = {
        {[&] { return QDir().mkpath(archive()); }, "a folder"},
        {[&] { return ::mkfifo(QFile::encodeName(archive()).constData(), 0644) == 0; },
         "a named pipe"},
        {[&] { return QFile::link("/dev/null", archive()); }, "a device"},
    };
    for (const auto &[plant, kind] : cases) {
        ASSERT_TRUE(plant()) << kind;
        EXPECT_EQ(thrown([&] { MakeBackupZip(fuel, day); }),
                  "EInOutError: The backup archive \"" + archive() +
                      "\" could not be written: " + kind +
                      " of that name is in the way. The archive there before is left as "
                      "it was.");
        // Removes whichever was planted: removeRecursively for the folder, QFile::remove for the
        // pipe and the link. Removing the link does not touch its target.
        QDir(archive()).removeRecursively();
        QFile::remove(archive());
    }
}

TEST_F(BackupTest, NoVehicleDoesNothing) {
    // With no vehicle, neither backup makes a folder, writes an archive or shows a message.
    EXPECT_EQ(MakeBackupZip(QString(), day), QString());
    EXPECT_EQ(MakeExternalBackupZip(QString(), day), QString());
    EXPECT_FALSE(folder.exists("backup"));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(BackupTest, ProgressRunsToTheEnd) {
    std::vector<double> seen;
    MakeBackupZip(fuel, day, [&](double d) { seen.push_back(d); });
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    // Values may repeat but never go down, and the last call reports exactly 1.0.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

} // namespace
