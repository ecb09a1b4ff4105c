// Sets of files written together under a journal, met as a user meets them:
// the program killed between the renames of a set, then what another copy
// of the program reads, a start and an open, a write of one of its files
// alone and a backup; and where the indicator file's journal lives.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/formatsettings.h"
#include "base/inifile.h"
#include "grid/gridmodel.h"
#include "indicatorfilelines.h"
#include "modules/upkeep/documenttable.h"
#include "modules/vehicledata/vehiclepictures.h"
#include "platform/platform.h"
#include "reports/comparison.h"
#include "reports/indicators.h"
#include "reports/logbook.h"
#include "storage/backup.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/vehiclefiles.h"
#include "storage/vehiclefileset.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/workspace.h"
#include "zipreadback.h"

namespace {

// Two formats that share their separator but not their order: a cell read
// with the record of the other save reads as another day, not as nothing.
FormatSettings dayFirst() {
    return formatsWith(u'.', u'/', QStringLiteral("dd/mm/yyyy"));
}
FormatSettings monthFirst() {
    return formatsWith(u'.', u'/', QStringLiteral("mm/dd/yyyy"));
}
// 5 March 2026 as each of them writes it.
const QString MarchFifthDayFirst = QStringLiteral("05/03/2026");
const QString MarchFifthMonthFirst = QStringLiteral("03/05/2026");

QString vehicleFile(const QString &extension) {
    return platform::programFile(QStringLiteral("cars/Golf") + extension);
}

void writeIndicators(const QString &date) {
    IndicatorFile::write(vehicleFile(".ind"), indicatorLinesDated(date));
}

QString readIndicatorDate() {
    const auto lines = IndicatorFile::read(vehicleFile(".ind"));
    return lines ? lines->value(firstIndicatorDateLine()) : QStringLiteral("no file");
}

void saveDocumentTable(const QString &added) {
    GridModel table(documentColumns());
    const int row = table.addRow();
    table.setCell(row, DocumentCol::DocumentType, QStringLiteral("Insurance"));
    table.setCell(row, DocumentCol::AddDateTime, added);
    DocumentTable::save(table);
}

void toggleFirstVehicle() {
    VehicleComparison c;
    c.reload();
    Workspace ws;
    c.toggleActivity(0, ws);
}

// The vehicle opened by a fresh copy of the program (by `open`), then its
// indicator date; what the open left of the journal shows instead.
QString afterOpen(const std::function<bool(VehicleFiles &)> &open) {
    ScriptedPrompter prompts;
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("alice"));
    if (!open(files))
        return QStringLiteral("not opened");
    if (QFileInfo::exists(VehicleFileSet::fromFuelFile(vehicleFile(".fqf")).journalFile()))
        return QStringLiteral("the journal left");
    return readIndicatorDate();
}

QStringList journalsIn(const QString &folder) {
    return QDir(folder).entryList({"*.journal"}, QDir::Files | QDir::Hidden);
}

// Golf saved once with one refuelling.
void saveGolfOnce() {
    ScriptedPrompter prompts;
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("alice"));
    ws.grid(Module::Fuel).addRow();
    prompts.answerFile(vehicleFile(""));
    ASSERT_TRUE(files.save());
}

} // namespace

// Each set killed at every point of its commit (before the journal is in
// place, before each rename, before the journal goes), in a child; then, in
// a fresh child under the first formats again, one reader of the set as a
// running copy, the start or an open would read it: what it reads is all of
// one save, and the journal is gone.
TEST(SetJournals, EveryReaderOfASetKilledMidCommitReadsItWhole) {
    using Reader = std::pair<const char *, std::function<QString()>>;
    const struct {
        const char *name;
        int renames;
        std::function<void()> prepare, write;
        std::vector<Reader> readers;
        QString oldRead, newRead; // per reader the same
    } sets[] = {
        {"comparison",
         3,
         [] {
             GridModel table(comparisonColumns());
             table.setCell(table.addRow(), ComparisonCol::VehicleName, QStringLiteral("Golf"));
             SaveGridToTextFile(table, ComparisonTable::path());
         },
         toggleFirstVehicle,
         {{"comparison window",
           [] {
               VehicleComparison c;
               c.reload();
               return QString(c.table.checked(0, ComparisonCol::InactiveVehicle) ? "inactive"
                                                                                 : "active");
           }},
          {"start's list of inactive vehicles",
           [] {
               return QString(ComparisonTable::inactiveVehicles().contains("Golf") ? "inactive"
                                                                                   : "active");
           }}},
         "active",
         "inactive"},
        {"logbook",
         2,
         [] {
             writeLogbookFiles(platform::programFile("log.dat"), "old", vehicleFile("_log.dat"),
                               "old");
         },
         [] {
             writeLogbookFiles(platform::programFile("log.dat"), "new", vehicleFile("_log.dat"),
                               "new");
         },
         {{"general notes", [] { return readLogbookFile(platform::programFile("log.dat")); }},
          {"vehicle's notes", [] { return readLogbookFile(vehicleFile("_log.dat")); }}},
         "old",
         "new"},
        // Written under one order of day and month, then under the other:
        // read after the formats changed back, 5 March is 5 March.
        {"document table",
         2,
         [] {
             formatSettings() = dayFirst();
             saveDocumentTable(MarchFifthDayFirst);
         },
         [] {
             formatSettings() = monthFirst();
             saveDocumentTable(MarchFifthMonthFirst);
         },
         {{"document window",
           [] {
               GridModel table(documentColumns());
               DocumentTable::load(table);
               return table.cell(0, DocumentCol::AddDateTime);
           }}},
         MarchFifthDayFirst,
         MarchFifthDayFirst},
        {"indicator file",
         2,
         [] {
             formatSettings() = dayFirst();
             SaveGridToTextFile(Workspace().grid(Module::Fuel), vehicleFile(".fqf"));
             writeIndicators(MarchFifthDayFirst);
         },
         [] {
             formatSettings() = monthFirst();
             writeIndicators(MarchFifthMonthFirst);
         },
         {{"indicator bars", readIndicatorDate},
          {"start",
           [] {
               return afterOpen(
                   [](VehicleFiles &f) { return f.reopenAtStartup(vehicleFile(".fqf")); });
           }},
          {"open",
           [] {
               return afterOpen([](VehicleFiles &f) { return f.openRecent(vehicleFile(".fqf")); });
           }}},
         MarchFifthDayFirst,
         MarchFifthDayFirst},
    };
    const FormatSettings formatsBefore = formatSettings();
    for (const auto &set : sets) {
        for (const auto &[reader, read] : set.readers) {
            for (int cut = -1; cut <= set.renames; ++cut) {
                TempProgramFolder folder;
                QDir().mkpath(folder.file("cars"));
                set.prepare();
                ASSERT_EQ(runKilledAtCommitStep(cut, set.write), -SIGKILL)
                    << set.name << " cut " << cut;
                const int readWhole = runInChild([&] {
                    formatSettings() = dayFirst();
                    const QString got = read();
                    const QString want = cut < 0 ? set.oldRead : set.newRead;
                    const QStringList left =
                        journalsIn(folder.path()) + journalsIn(folder.file("cars"));
                    if (got == want && left.isEmpty())
                        return true;
                    fprintf(stderr, "%s, %s, cut %d: read \"%s\" for \"%s\", left %s\n", set.name,
                            reader, cut, qPrintable(got), qPrintable(want),
                            qPrintable(left.join(' ')));
                    return false;
                });
                EXPECT_EQ(readWhole, 0) << set.name << ", " << reader << ", cut " << cut;
                formatSettings() = formatsBefore;
            }
        }
    }
}

// Started from a working folder the user may not write, an indicator save
// works: its journal lives beside the vehicle's files, nowhere else, and is
// gone once the save is done.
TEST(SetJournals, AnIndicatorSaveKeepsItsJournalBesideTheVehicle) {
    TempProgramFolder folder;
    QDir().mkpath(folder.file("cars"));
    QTemporaryDir elsewhere;
    UnwritableFolder closed(elsewhere.path());
    if (!closed.ok())
        GTEST_SKIP() << "this machine cannot make a folder refuse writes";
    const QString journal = VehicleFileSet::fromFuelFile(vehicleFile(".fqf")).journalFile();
    const int saved = runInChild([&] {
        if (::chdir(QFile::encodeName(elsewhere.path()).constData()) != 0)
            return false;
        bool besideTheVehicle = false;
        FileSetWriter::setCommitHookForTest([&](int at) {
            if (at == 2) // both renamed, the journal still there
                besideTheVehicle = QFileInfo::exists(journal) && journalsIn(".").isEmpty();
        });
        writeIndicators(MarchFifthDayFirst);
        return besideTheVehicle && readIndicatorDate() == MarchFifthDayFirst;
    });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(journalsIn(folder.file("cars")), QStringList());
    EXPECT_EQ(journalsIn(elsewhere.path()), QStringList());
}

// A save of the vehicle killed before its first rename leaves its journal;
// an indicator save before the next open finishes that save first rather
// than taking its journal's place, so the open shows the vehicle all new.
// The same for a fuel file of another extension, which the indicator file
// does not know.
TEST(SetJournals, AnIndicatorSaveFinishesAVehicleSaveCutOffFirst) {
    for (const QString extension : {".fqf", ".dat"}) {
        TempProgramFolder folder;
        QDir().mkpath(folder.file("cars"));
        ScriptedPrompter prompts;
        saveGolfOnce();
        const QString fuelFile = vehicleFile(extension);
        if (fuelFile != vehicleFile(".fqf")) {
            ASSERT_TRUE(QFile::rename(vehicleFile(".fqf"), fuelFile));
        }
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        ASSERT_TRUE(files.openRecent(fuelFile));
        ws.grid(Module::Fuel).addRow();
        ws.grid(Module::Maintenance).addRow();
        ws.setChanged(true);
        ASSERT_EQ(runKilledAtCommitStep(0, [&] { files.save(); }), -SIGKILL);
        writeIndicators(MarchFifthDayFirst);
        const int opened = runInChild([&] {
            Workspace fresh;
            VehicleFiles reader(fresh, QStringLiteral("alice"));
            return reader.openRecent(fuelFile) && fresh.grid(Module::Fuel).rows() == 2 &&
                   fresh.grid(Module::Maintenance).rows() == 1 &&
                   readIndicatorDate() == MarchFifthDayFirst;
        });
        EXPECT_EQ(opened, 0) << qPrintable(extension);
    }
}

// A save of Golf that writes the shared drivers (carried over into other
// formats as Golf opened, and a driver renamed) killed at every step of its
// commits; then, under the first formats again, the start with no vehicle,
// an open of another vehicle and a plain read of the database each read the
// driver's day as 5 March, and the drivers' journal is gone.
TEST(SetJournals, TheDriversAVehicleSaveWroteReadWholeForEveryVehicle) {
    const auto birthday = [](const GridModel &drivers) {
        return drivers.rows() == 1 ? drivers.cell(0, DriverCol::DateOfBirth)
                                   : QStringLiteral("%1 drivers").arg(drivers.rows());
    };
    using Reader = std::pair<const char *, std::function<QString()>>;
    const Reader readers[] = {
        {"start without a vehicle",
         [&] {
             Workspace ws;
             VehicleFiles files(ws, QStringLiteral("alice"));
             files.reopenAtStartup({});
             return birthday(ws.grid(Module::Drivers));
         }},
        {"open of another vehicle",
         [&] {
             ScriptedPrompter prompts;
             Workspace ws;
             VehicleFiles files(ws, QStringLiteral("alice"));
             return files.openRecent(platform::programFile(QStringLiteral("cars/Polo.fqf")))
                        ? birthday(ws.grid(Module::Drivers))
                        : QStringLiteral("not opened");
         }},
        {"plain read",
         [&] {
             GridModel drivers(driverColumns());
             DriverDatabase::load(drivers, DriverDatabase::path());
             return birthday(drivers);
         }},
    };
    // Each vehicle saved once under the first formats, Golf with the driver.
    const auto prepare = [&](ScriptedPrompter &prompts) {
        formatSettings() = dayFirst();
        for (const char *name : {"Polo", "Golf"}) {
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("alice"));
            files.reopenAtStartup({});
            ws.grid(Module::Fuel).addRow();
            if (QByteArray(name) == "Golf") {
                GridModel &drivers = ws.grid(Module::Drivers);
                const int row = drivers.addRow();
                drivers.setCell(row, DriverCol::Name, QStringLiteral("Anna"));
                drivers.setCell(row, DriverCol::DateOfBirth, MarchFifthDayFirst);
            }
            prompts.answerFile(platform::programFile(QStringLiteral("cars/") + name));
            ASSERT_TRUE(files.save());
        }
    };
    const auto saveConverted = [] {
        formatSettings() = monthFirst();
        ScriptedPrompter prompts;
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        if (!files.openRecent(vehicleFile(".fqf")) || !ws.changed())
            return;
        ws.grid(Module::Drivers).setCell(0, DriverCol::Name, QStringLiteral("Ann"));
        files.save();
    };
    const FormatSettings formatsBefore = formatSettings();
    for (const auto &[reader, read] : readers) {
        int point = 0;
        for (bool killed = true; killed; ++point) {
            TempProgramFolder folder;
            QDir().mkpath(folder.file("cars"));
            ScriptedPrompter prompts;
            prepare(prompts);
            const int saved = runKilledAtCommitPoint(point, saveConverted);
            killed = saved == -SIGKILL;
            ASSERT_TRUE(killed || saved == 0) << reader << ", point " << point;
            const int readWhole = runInChild([&] {
                formatSettings() = dayFirst();
                const QString got = read();
                // Golf's own journal is for Golf's readers to finish.
                const QStringList left = journalsIn(folder.path());
                if (got == MarchFifthDayFirst && left.isEmpty())
                    return true;
                fprintf(stderr, "%s, point %d: read \"%s\", left %s\n", reader, point,
                        qPrintable(got), qPrintable(left.join(' ')));
                return false;
            });
            EXPECT_EQ(readWhole, 0) << reader << ", point " << point;
            formatSettings() = formatsBefore;
        }
        // Both sets' commits were cut: the drivers' four steps and Golf's.
        EXPECT_GT(point, 6) << reader;
    }
}

// A vehicle kept in the driver database's own folder: another copy's save
// of Golf that writes the drivers is killed while the drivers' journal is in
// place, then a copy running since before saves Golf without the drivers.
// That save leaves the drivers' staged files alone, so the next read
// finishes their write whole.
TEST(SetJournals, ASaveBesideTheDriversLeavesTheirCutOffWriteWhole) {
    const FormatSettings formatsBefore = formatSettings();
    for (int point = 1; point <= 3; ++point) {
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        formatSettings() = dayFirst();
        const QString golf = platform::programFile(QStringLiteral("Golf.fqf"));
        {
            Workspace ws;
            VehicleFiles files(ws, QStringLiteral("alice"));
            ws.grid(Module::Fuel).addRow();
            GridModel &drivers = ws.grid(Module::Drivers);
            drivers.setCell(drivers.addRow(), DriverCol::DateOfBirth, MarchFifthDayFirst);
            prompts.answerFile(platform::programFile(QStringLiteral("Golf")));
            ASSERT_TRUE(files.save());
        }
        Workspace running;
        VehicleFiles runningFiles(running, QStringLiteral("alice"));
        ASSERT_TRUE(runningFiles.openRecent(golf));
        ASSERT_EQ(runKilledAtCommitPoint(point,
                                         [&] {
                                             formatSettings() = monthFirst();
                                             Workspace ws;
                                             VehicleFiles files(ws, QStringLiteral("alice"));
                                             if (!files.openRecent(golf))
                                                 return;
                                             // A driver changed: the save
                                             // writes the drivers, first.
                                             ws.grid(Module::Drivers)
                                                 .setCell(0, DriverCol::Name,
                                                          QStringLiteral("Ann"));
                                             files.save();
                                         }),
                  -SIGKILL);
        running.grid(Module::Fuel).addRow();
        ASSERT_TRUE(runningFiles.save());
        GridModel drivers(driverColumns());
        DriverDatabase::load(drivers, DriverDatabase::path());
        ASSERT_EQ(drivers.rows(), 1);
        EXPECT_EQ(drivers.cell(0, DriverCol::DateOfBirth), MarchFifthDayFirst) << "point " << point;
    }
    formatSettings() = formatsBefore;
}

namespace {

// Another copy's save of Golf adding a refuelling and a maintenance entry,
// killed at its `point`th commit step; -SIGKILL when the kill came.
int cutSaveOfGolf(int point) {
    return runKilledAtCommitPoint(point, [] {
        ScriptedPrompter prompts;
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        if (!files.openRecent(vehicleFile(".fqf")))
            return;
        ws.grid(Module::Fuel).addRow();
        ws.grid(Module::Maintenance).addRow();
        ws.setChanged(true);
        files.save();
    });
}

// What a fresh copy opening `fuelFile` shows: "old" or "new" when the set
// is all of one save and no journal is left beside it.
QString setAsOpened(const QString &fuelFile) {
    ScriptedPrompter prompts;
    Workspace ws;
    VehicleFiles files(ws, QStringLiteral("alice"));
    if (!files.openRecent(fuelFile))
        return QStringLiteral("not opened");
    if (const QStringList left = journalsIn(QFileInfo(fuelFile).path()); !left.isEmpty())
        return QStringLiteral("left ") + left.join(' ');
    const int fuel = ws.grid(Module::Fuel).rows();
    const int maintenance = ws.grid(Module::Maintenance).rows();
    if (fuel == 1 && maintenance == 0)
        return QStringLiteral("old");
    if (fuel == 2 && maintenance == 1)
        return QStringLiteral("new");
    return QStringLiteral("%1 refuellings, %2 maintenance entries").arg(fuel).arg(maintenance);
}

// Runs `check` for a vehicle save killed at every commit point in turn, in
// a fresh folder each time, until the save runs whole; `check` makes the
// cut itself, by calling `cut`.
void forEveryCutOfASave(
    const std::function<void(int point, const std::function<void()> &cut)> &check) {
    int point = 0;
    for (bool killed = true; killed; ++point) {
        TempProgramFolder folder;
        QDir().mkpath(folder.file("cars"));
        saveGolfOnce();
        bool cutMade = false;
        check(point, [&] {
            const int saved = cutSaveOfGolf(point);
            killed = saved == -SIGKILL;
            cutMade = killed || saved == 0;
        });
        ASSERT_TRUE(cutMade) << "point " << point;
    }
    EXPECT_GT(point, 5); // the journal, each rename, the journal's end
}

} // namespace

// A copy that had Golf open before another copy's save of it was killed
// then writes Golf's settings file alone (the default driver, the lock it
// frees on closing, the picture shown): the cut-off save is finished first,
// so the next open shows the set all of one save, and that write kept.
TEST(SetJournals, AWriteOfTheSettingsFileAloneFinishesACutOffSaveFirst) {
    const struct {
        const char *name;
        std::function<void(VehicleFiles &)> write;
        std::function<bool()> kept;
    } writes[] = {
        {"default driver", [](VehicleFiles &f) { f.storeDefaultDriver(QStringLiteral("Anna")); },
         [] {
             return VehicleFiles::settingsFile(VehicleFileSet::fromFuelFile(vehicleFile(".fqf")))
                        .readString(QStringLiteral("VehicleData"), QStringLiteral("DefaultDriver"),
                                    {}) == "Anna";
         }},
        {"lock freed", [](VehicleFiles &f) { f.releaseLock(); },
         [] {
             return IniFile(vehicleFile(".ini"))
                        .readString(QStringLiteral("Disconnect"), QStringLiteral("UserName"), {}) ==
                    "alice";
         }},
        {"picture shown",
         [](VehicleFiles &) {
             VehiclePictures::storeShown(vehicleFile(".ini"), QStringLiteral("Golf"),
                                         QStringLiteral("golf.jpg"));
         },
         [] {
             return VehiclePictures::stored(vehicleFile(".ini"), QStringLiteral("Golf_last")) ==
                    "golf.jpg";
         }},
    };
    for (const auto &w : writes) {
        forEveryCutOfASave([&](int point, const std::function<void()> &cut) {
            ScriptedPrompter prompts;
            Workspace ws;
            VehicleFiles running(ws, QStringLiteral("alice"));
            EXPECT_TRUE(running.openRecent(vehicleFile(".fqf")));
            cut();
            const int opened = runInChild([&] {
                w.write(running);
                const QString got = setAsOpened(vehicleFile(".fqf"));
                const QString want = point == 0 ? "old" : "new";
                if (got == want && w.kept())
                    return true;
                fprintf(stderr, "%s, point %d: \"%s\" for \"%s\"\n", w.name, point, qPrintable(got),
                        qPrintable(want));
                return false;
            });
            EXPECT_EQ(opened, 0) << w.name << ", point " << point;
        });
    }
}

// A backup taken after a save of Golf was killed at any commit point holds
// one save of the set, whole: restored into a folder of its own, it opens
// all old or all new.
TEST(SetJournals, ABackupAfterACutOffSaveHoldsOneSaveWhole) {
    forEveryCutOfASave([&](int point, const std::function<void()> &cut) {
        cut();
        const int restored = runInChild([&] {
            const QString archive = MakeBackupZip(vehicleFile(".fqf"), QDate(2026, 3, 5));
            const zipreadback::ReadBack back = zipreadback::readArchive(archive);
            const QString into = platform::programFile(QStringLiteral("restored"));
            QDir().mkpath(into);
            for (const zipreadback::Entry &e : back.entries) {
                QFile f(into + u'/' + e.name);
                if (!f.open(QIODevice::WriteOnly) || f.write(e.bytes) != e.bytes.size())
                    return false;
            }
            const QString got = setAsOpened(into + QStringLiteral("/Golf.fqf"));
            const QString want = point == 0 ? "old" : "new";
            if (back.ok && got == want)
                return true;
            fprintf(stderr, "point %d: \"%s\" for \"%s\"\n", point, qPrintable(got),
                    qPrintable(want));
            return false;
        });
        EXPECT_EQ(restored, 0) << "point " << point;
    });
}

// The notes' journal lives in the program folder, the vehicle's notes beside
// the vehicle. A write of both killed between its renames, then a save of
// the vehicle before the notes are shown: the save leaves the notes' staged
// file alone, so the next read finishes their write whole.
TEST(SetJournals, AVehicleSaveLeavesTheNotesCutOffWriteWhole) {
    TempProgramFolder folder;
    QDir().mkpath(folder.file("cars"));
    saveGolfOnce();
    const QString general = platform::programFile(QStringLiteral("log.dat"));
    const QString notes = vehicleFile("_log.dat");
    writeLogbookFiles(general, QStringLiteral("old general"), notes, QStringLiteral("old notes"));
    ASSERT_EQ(runKilledAtCommitStep(1,
                                    [&] {
                                        writeLogbookFiles(general, QStringLiteral("new general"),
                                                          notes, QStringLiteral("new notes"));
                                    }),
              -SIGKILL);
    {
        ScriptedPrompter prompts;
        Workspace ws;
        VehicleFiles files(ws, QStringLiteral("alice"));
        ASSERT_TRUE(files.openRecent(vehicleFile(".fqf")));
        ws.grid(Module::Fuel).addRow();
        ws.setChanged(true);
        ASSERT_TRUE(files.save());
    }
    EXPECT_EQ(readLogbookFile(general), QStringLiteral("new general"));
    EXPECT_EQ(readLogbookFile(notes), QStringLiteral("new notes"));
}
