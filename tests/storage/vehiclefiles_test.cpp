#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/applogs.h"
#include "base/fqexception.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "filewritechecks.h"
#include "platform/filewriting.h"
#include "platform/platform.h"
#include "platform/setlock.h"
#include "platform/stagedfileset.h"
#include "storage/backup.h"
#include "storage/driverdatabase.h"
#include "storage/driverscrambler.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/valuecolumns.h"
#include "vehiclefilestestutil.h"

namespace {

// The formats of en_GB and of en_US (day and month change places), those in
// force put back at the end.
struct BritishAndAmerican {
    FormatSettings before = formatSettings();
    FormatSettings gb = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    FormatSettings us = FormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
    ~BritishAndAmerican() { formatSettings() = before; }
};

struct VehicleFilesTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    Workspace ws;
    VehicleFiles files{ws, QStringLiteral("alice")};
    QStringList steps;

    void SetUp() override {
        ws.steps().setObserver([this](Step s) { steps << traceLabel(s); });
    }
    void TearDown() override {
        FileSetWriter::setFailureHookForTest({});
        VehicleFiles::setBeforeWriteHookForTest({});
    }

    QString path(const QString &name) const { return folder.file(name); }

    // The vehicle's module files, settings file and the driver database.
    QMap<QString, QByteArray> setBytes(const QString &base) const {
        QMap<QString, QByteArray> out;
        const auto set = VehicleFileSet::fromSaveName(path(base));
        for (Module m : VehicleModules)
            if (m != Module::Drivers)
                out[set.moduleFile(m)] = fileBytes(set.moduleFile(m));
        out[set.iniFile()] = fileBytes(set.iniFile());
        out["driver.fqd"] = fileBytes(path("driver.fqd"));
        return out;
    }

    QMap<Module, QStringList> allRows(const Workspace &w) const {
        QMap<Module, QStringList> out;
        for (Module m : VehicleModules)
            out[m] = gridRows(w.grid(m));
        return out;
    }

    // Saves a filled workspace as a new set through the save dialog.
    void createSet(const QString &base, int rows = 3) {
        fillWorkspace(ws, rows);
        prompts.answerFile(path(base));
        ASSERT_TRUE(files.save());
        ASSERT_TRUE(files.newFile());
    }

    IniFile vehicleIni(const QString &base) const { return IniFile(path(base + ".ini")); }

    // A file's bytes and what identifies it on disk: the same only where
    // nothing wrote or replaced it.
    static std::pair<QByteArray, FileStamp> fileState(const QString &file) {
        return {fileBytes(file), FileStamp::of(file)};
    }

    // Runs `body` as the account `name` (see runAsOtherUser), with a program
    // folder of its own ("<name><suffix>/") whose vehicles go to `share`.
    // A folder "team/" the group `gid` shares (2770, set-group-id), beside
    // the test's folder made enterable by the other accounts; empty where it
    // cannot be made so.
    QString teamShare(unsigned gid) {
        const QString share = path("team") + "/";
        QDir().mkpath(share);
        if (::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0 ||
            ::chown(QFile::encodeName(share).constData(), 0, gid) != 0 ||
            ::chmod(QFile::encodeName(share).constData(), 02770) != 0)
            return {};
        return share;
    }

    std::optional<bool> asAccount(unsigned uid, unsigned gid, unsigned umask, const QString &name,
                                  const QString &share,
                                  const std::function<bool(Workspace &, VehicleFiles &)> &body,
                                  const QString &suffix = {}) {
        const QString programFolder = path(name + suffix) + "/";
        QDir().mkpath(programFolder);
        EXPECT_EQ(::chown(QFile::encodeName(programFolder).constData(), uid, gid), 0);
        return runAsOtherUser(uid, gid, umask, [&] {
            platform::setProgramFolder(programFolder);
            settingsIni().writeString(Key::NetworkFolder, share);
            Workspace w;
            VehicleFiles f(w, name);
            return body(w, f);
        });
    }
};
} // namespace

TEST_F(VehicleFilesTest, SaveThroughDialogWritesTheWholeSet) {
    fillWorkspace(ws);
    ws.grid(Module::Fuel).setCell(0, 0, ws.grid(Module::Fuel).cell(0, 0)); // dirty
    ASSERT_TRUE(ws.changed());
    files.setRegNumber("AB-123");
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(files.save());

    for (const char *ext : {".fqf", ".fqm", ".fqv", ".fqe", ".fqt", ".fqp", ".fqa", ".fqr"})
        EXPECT_TRUE(folder.exists(QStringLiteral("Golf") + ext)) << ext;
    EXPECT_TRUE(folder.exists("driver.fqd")); // new drivers were entered
    EXPECT_EQ(ws.fuelFilePath(), path("Golf.fqf"));
    EXPECT_EQ(ws.vehicleName(), "Golf");
    EXPECT_EQ(ws.summary.VehicleName, "Golf");
    EXPECT_FALSE(ws.changed());
    EXPECT_EQ(ws.dblist(), QStringList{VehicleFiles::afterSaveLine()});
    const IniFile ini = vehicleIni("Golf");
    EXPECT_EQ(ini.readString("Connect", "UserName", {}), "alice");
    EXPECT_EQ(ini.readString("VehicleData", "RegNumber", {}), "AB-123");
    EXPECT_TRUE(settingsIni().readBool(Key::DDbEc));
    EXPECT_EQ(steps,
              QStringList({"mainfrm.CheckPaymentReminder", "mainfrm.ChackPartReminder",
                           "mainfrm.CheckDriverDocDate", "mainfrm.CheckEventReminder",
                           "mainfrm.Makestat", "mainfrm.StatSaving", "mainfrm.LoadVehicleData"}));
    // No stray temporary files beside the set.
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(!name.startsWith('.') || isLockFile(name)) << qPrintable(name);
}

TEST_F(VehicleFilesTest, OpenEditSaveReopenByEveryPath) {
    fillWorkspace(ws);
    const auto original = allRows(ws);
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(files.save());
    const auto saved = setBytes("Golf");

    const QStringList commandOrder = {
        "mainfrm.CheckEventReminder", "mainfrm.CheckDriverDocDate", "mainfrm.CheckPaymentReminder",
        "mainfrm.footerupdate",       "mainfrm.summaryupdate",      "mainfrm.calcmean",
        "mainfrm.MakeChart",          "mainfrm.Makestat",           "mainfrm.ChackPartReminder",
        "mainfrm.Calcpartcost",       "mainfrm.Calcpaymentcost",    "mainfrm.Healthindex",
        "mainfrm.SetIndicators",      "mainfrm.LoadVehicleData"};
    const QStringList recentOrder = {
        "mainfrm.CheckEventReminder", "mainfrm.CheckDriverDocDate", "mainfrm.CheckPaymentReminder",
        "mainfrm.footerupdate",       "mainfrm.summaryupdate",      "mainfrm.Makestat",
        "mainfrm.calcmean",           "mainfrm.MakeChart",          "mainfrm.ChackPartReminder",
        "mainfrm.Calcpartcost",       "mainfrm.Calcpaymentcost",    "mainfrm.Healthindex",
        "mainfrm.SetIndicators",      "mainfrm.LoadVehicleData"};
    const QStringList startUpOrder = {"mainfrm.footerupdate",       "mainfrm.CheckEventReminder",
                                      "mainfrm.CheckDriverDocDate", "mainfrm.CheckPaymentReminder",
                                      "mainfrm.summaryupdate",      "mainfrm.Makestat",
                                      "mainfrm.calcmean",           "mainfrm.MakeChart",
                                      "mainfrm.ChackPartReminder",  "mainfrm.Calcpartcost",
                                      "mainfrm.Calcpaymentcost",    "mainfrm.Healthindex",
                                      "mainfrm.LoadVehicleData"};

    const struct {
        const char *name;
        std::function<bool()> open;
        QStringList order;
    } paths[] = {
        {"command",
         [&] {
             prompts.answerFile(path("Golf.fqf"));
             return files.openFile();
         },
         commandOrder},
        {"recent", [&] { return files.openRecentEntry(0); }, recentOrder},
        {"start-up", [&] { return files.reopenAtStartup(path("Golf.fqf")); }, startUpOrder},
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(files.newFile());
        EXPECT_FALSE(ws.isOpen());
        EXPECT_EQ(vehicleIni("Golf").readString("Connect", "Locked", {}), "0");
        steps.clear();
        QSignalSpy opened(&ws.events(), &VehicleEvents::vehicleOpened);
        ASSERT_TRUE(p.open());
        EXPECT_EQ(opened.count(), 1);
        EXPECT_EQ(steps, p.order);
        EXPECT_EQ(allRows(ws), original);
        EXPECT_FALSE(ws.changed());
        EXPECT_FALSE(ws.needUpload());
        EXPECT_EQ(ws.vehicleName(), "Golf");
        EXPECT_EQ(vehicleIni("Golf").readString("Connect", "UserName", {}), "alice");
        EXPECT_EQ(ws.dblist().first(), "FUEL: " + path("Golf.fqf"));
        EXPECT_EQ(ws.dblist().size(), 9);

        // An edit reaches its file; undoing it gives the first bytes again.
        GridModel &trips = ws.grid(Module::Trips);
        const QString old = trips.cell(1, 0);
        trips.setCell(1, 0, "edited");
        EXPECT_TRUE(ws.changed());
        ASSERT_TRUE(files.save());
        EXPECT_NE(fileBytes(path("Golf.fqt")), saved[path("Golf.fqt")]);
        trips.setCell(1, 0, old);
        ASSERT_TRUE(files.save());
        auto now = setBytes("Golf");
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            if (!it.key().endsWith(".ini")) {
                EXPECT_EQ(now[it.key()], it.value()) << qPrintable(it.key());
            }
        }
    }
    EXPECT_TRUE(prompts.scriptDone());
    EXPECT_EQ(files.recentFiles().files().first(), path("Golf.fqf"));
}

TEST_F(VehicleFilesTest, OpeningASetWithOnlyTheFuelFile) {
    fillGrid(ws.grid(Module::Fuel), 0, 2);
    SaveGridToTextFile(ws.grid(Module::Fuel), path("Solo.abc")); // any extension of four
    ws.grid(Module::Fuel).clearRows();
    fillGrid(ws.grid(Module::Events), 3, 2); // rows of no vehicle: must go
    ws.disabledList = QStringList{"Solo"};

    prompts.answer(Prompter::No).answerFile(path("Solo.abc"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(ws.vehicleName(), "Solo");
    EXPECT_EQ(ws.basePath(), path("Solo"));
    EXPECT_EQ(ws.dblist(), QStringList{"FUEL: " + path("Solo.abc")});
    EXPECT_EQ(ws.grid(Module::Fuel).rows(), 2);
    EXPECT_EQ(ws.grid(Module::Events).rows(), 0);
    EXPECT_TRUE(files.vehicleInactive());
    EXPECT_TRUE(folder.exists("Solo.ini")); // created with the lock taken
    EXPECT_EQ(settingsIni().readString(Key::LastDir, {}), folder.path());
}

TEST_F(VehicleFilesTest, RecordsTypedBeforeAnyFileIsNamedAreOfferedForSavingBeforeAnOpen) {
    createSet("Golf");
    fillGrid(ws.grid(Module::Trips), 4, 2);
    ASSERT_TRUE(ws.changed());

    // Yes, then the save dialog cancelled: nothing opens, the rows stay.
    prompts.answer(Prompter::Yes).answerFile(QString());
    EXPECT_FALSE(files.openFile());
    EXPECT_EQ(ws.grid(Module::Trips).rows(), 2);
    EXPECT_TRUE(ws.changed());

    // Yes and a name: the rows are saved and closed before the open.
    prompts.answer(Prompter::Yes).answerFile(path("Polo")).answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(ws.vehicleName(), "Golf");
    EXPECT_TRUE(folder.exists("Polo.fqt"));
    EXPECT_EQ(vehicleIni("Polo").readString("Connect", "Locked", {}), "0");
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesTest, FilesOutsideTheNetworkFolderAreRefusedNamingTheFolder) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile()); // the last folder is the program folder
    ASSERT_TRUE(files.newFile());
    QDir(folder.path()).mkpath("net");
    settingsIni().writeString(Key::NetworkFolder, path("net/"));
    const QString refusal = mes(109) + "\n" + path("net/");
    prompts.answerFile(path("Golf.fqf"));
    const auto shown = prompts.texts().size();
    EXPECT_FALSE(files.openFile());
    EXPECT_FALSE(ws.isOpen());
    ASSERT_EQ(prompts.texts().size(), shown + 2); // the dialog and the notice
    EXPECT_EQ(prompts.texts().last(), refusal);

    // Saving there is refused too: it could never be opened again.
    fillWorkspace(ws, 1);
    prompts.answerFile(path("Polo"));
    EXPECT_FALSE(files.save());
    EXPECT_EQ(prompts.texts().last(), refusal);
    EXPECT_FALSE(folder.exists("Polo.fqf"));
    EXPECT_TRUE(ws.changed());

    prompts.answerFile(path("net/Polo"));
    EXPECT_TRUE(files.save());
    EXPECT_TRUE(folder.exists("net/Polo.fqf"));
    ASSERT_TRUE(files.newFile());

    // The dialogs never start where the check would refuse: the last folder
    // outside the network folder gives way to the network folder, one
    // inside it is kept.
    QDir(folder.path()).mkpath("net/fleet");
    settingsIni().writeString(Key::LastDir, path("net/fleet/"));
    prompts.answerFile({}).answerFile({});
    files.openFile();
    files.save();
    settingsIni().writeString(Key::LastDir, folder.path());
    prompts.answerFile({}).answerFile({});
    files.openFile();
    files.save();
    EXPECT_EQ(prompts.dialogFolders().mid(prompts.dialogFolders().size() - 4),
              QStringList({path("net/fleet/"), path("net/fleet/"), path("net/"), path("net/")}));
}

TEST_F(VehicleFilesTest, AFailedOpenLeavesNoVehicleOpen) {
    createSet("Golf");
    createSet("Polo");
    // A trip file whose third line has more fields than the grid has columns.
    const int columns = ws.grid(Module::Trips).columns();
    const QString bad = QString(columns - 1, u';') + "\r\n" + QString(columns - 1, u';') + "\r\n" +
                        QString(columns + 3, u';') + "\r\n";
    folder.write("Polo.fqt",
                 QByteArray("\xFF\xFE", 2) +
                     QByteArray(reinterpret_cast<const char *>(bad.utf16()), bad.size() * 2));
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    const auto polo = setBytes("Polo");

    prompts.answerFile(path("Polo.fqf"));
    try {
        files.openFile();
        FAIL() << "the open went through";
    } catch (const FqException &e) {
        // The file and its line are named: the open is all or nothing, so
        // the user could not tell otherwise which of the files is damaged.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Polo.fqt, line 3: Cell out of bounds (%1, 2)").arg(columns));
    }
    EXPECT_FALSE(ws.isOpen()); // Golf was closed first, Polo never shown
    for (Module m : VehicleModules) {
        if (m != Module::Drivers) {
            EXPECT_EQ(ws.grid(m).rows(), 0);
        }
    }
    EXPECT_EQ(setBytes("Polo"), polo); // no lock taken, nothing written
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "Locked", {}), "0");

    // A save now asks for a new name instead of writing over Polo.
    prompts.answerFile(QString());
    EXPECT_FALSE(files.save());
    EXPECT_EQ(setBytes("Polo"), polo);
}

TEST_F(VehicleFilesTest, AFailedSaveKeepsEveryOldFileAndTheDirtyFlag) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    const auto before = setBytes("Golf");
    for (Module m : VehicleModules)
        ws.grid(m).setCell(0, 0, "changed");

    // The disk fills up while the parts file is written.
    FileSetWriter::setFailureHookForTest([](const QString &target) {
        if (target.endsWith(".fqp"))
            throw FqException("Disk full", "EInOutError");
    });
    QSignalSpy busy(&ws.events(), &VehicleEvents::busy);
    EXPECT_THROW(files.save(), FqException);
    ASSERT_EQ(busy.count(), 2); // the busy cursor is gone again
    EXPECT_FALSE(busy.last().at(0).toBool());
    auto after = setBytes("Golf");
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!it.key().endsWith(".ini")) {
            EXPECT_EQ(after[it.key()], it.value()) << qPrintable(it.key());
        }
    }
    EXPECT_TRUE(ws.changed());
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(!name.startsWith('.') || isLockFile(name)) << qPrintable(name);

    // New and Open whose Yes-save fails stop and keep the rows.
    prompts.answer(Prompter::Yes);
    EXPECT_FALSE(files.newFile());
    prompts.answer(Prompter::Yes);
    EXPECT_FALSE(files.openFile());
    EXPECT_TRUE(ws.isOpen());
    EXPECT_EQ(ws.grid(Module::Fuel).cell(0, 0), "changed");
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "UserName", {}), "alice");
    EXPECT_TRUE(prompts.scriptDone());

    // Once the disk has room again the same save goes through.
    FileSetWriter::setFailureHookForTest({});
    EXPECT_TRUE(files.save());
    EXPECT_NE(setBytes("Golf")[path("Golf.fqf")], before[path("Golf.fqf")]);
}

// Every sync of a save is checked, the vehicle's settings file among them:
// the k-th failing refuses the save, the set and its settings file (the
// registration number typed) as they were, or, once the files are in
// place, says they may not be on the disk yet. Never plain success.
TEST_F(VehicleFilesTest, AFailedSyncRefusesTheSaveOrSaysSo) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    int syncs = 0, failAt = 0;
    platform::StagedFileSet::setFaultHookForTest([&](const char *call, const QString &) {
        return std::strcmp(call, "fsync") == 0 && ++syncs == failAt ? EIO : 0;
    });
    const auto saveNumbered = [&](int k) {
        files.setRegNumber(QStringLiteral("K-%1").arg(k));
        ws.grid(Module::Fuel).setCell(0, 0, QStringLiteral("save %1").arg(k));
        ws.setChanged(true);
        syncs = 0;
        failAt = k;
        return thrown([&] { files.save(); });
    };
    ASSERT_EQ(saveNumbered(0), "");
    const int total = syncs;
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE(k);
        const auto before = setBytes("Golf");
        const QString error = saveNumbered(k);
        const auto after = setBytes("Golf");
        const bool placed = after[path("Golf.fqf")] != before[path("Golf.fqf")];
        if (placed) {
            EXPECT_EQ(error, "EInOutError: Golf was saved but may not be on the disk yet: " +
                                 platform::systemReason(EIO));
            EXPECT_EQ(vehicleIni("Golf").readString("VehicleData", "RegNumber", {}),
                      QStringLiteral("K-%1").arg(k));
        } else {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(after, before); // the settings file too
        }
        EXPECT_TRUE(ws.changed());
    }
    failAt = 0;
    EXPECT_TRUE(files.save());
    EXPECT_FALSE(ws.changed());
}

TEST_F(VehicleFilesTest, SavingIntoAMissingFolderFailsCleanly) {
    fillWorkspace(ws, 1);
    settingsIni().writeString(Key::NetworkFolder, folder.path());
    prompts.answerFile(path("gone/Golf"));
    EXPECT_THROW(files.save(), FqException);
    EXPECT_FALSE(ws.isOpen());
    EXPECT_TRUE(ws.changed());
}

TEST_F(VehicleFilesTest, NewAsksAndReleasesTheLock) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    const auto saved = setBytes("Golf");

    // No: the files stay as they were, the lock is released.
    ws.grid(Module::Fuel).setCell(0, 1, "unsaved");
    prompts.answer(Prompter::No);
    QSignalSpy closed(&ws.events(), &VehicleEvents::vehicleClosed);
    ASSERT_TRUE(files.newFile());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(ws.isOpen());
    EXPECT_FALSE(ws.changed());
    EXPECT_EQ(ws.grid(Module::Fuel).rows(), 0);
    EXPECT_EQ(fileBytes(path("Golf.fqf")), saved[path("Golf.fqf")]);
    const IniFile ini = vehicleIni("Golf");
    EXPECT_EQ(ini.readString("Connect", "Locked", {}), "0");
    EXPECT_EQ(ini.readString("Disconnect", "UserName", {}), "alice");
    // The shared drivers are back at once.
    EXPECT_EQ(ws.grid(Module::Drivers).rows(), 3);

    // Yes: the set is written first.
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ws.grid(Module::Fuel).setCell(0, 1, "kept");
    prompts.answer(Prompter::Yes);
    ASSERT_TRUE(files.newFile());
    EXPECT_NE(fileBytes(path("Golf.fqf")), saved[path("Golf.fqf")]);
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "Locked", {}), "0");

    // Without an open vehicle: no question, no settings file, rows stay.
    fillGrid(ws.grid(Module::Trips), 4, 1);
    const int before = int(QDir(folder.path()).entryList(QDir::Files).size());
    ASSERT_TRUE(files.newFile());
    EXPECT_EQ(ws.grid(Module::Trips).rows(), 1);
    EXPECT_EQ(int(QDir(folder.path()).entryList(QDir::Files).size()), before);
    EXPECT_FALSE(folder.exists(".ini"));
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesTest, DeletingARowMarksTheVehicleChanged) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ASSERT_FALSE(ws.changed());
    ws.grid(Module::Payments).deleteRow(0);
    EXPECT_TRUE(ws.changed());
}

TEST_F(VehicleFilesTest, DriverDatabaseIsReadInMemoryAndWrittenOnlyWhenChanged) {
    // A plain database from before scrambling, and DDbEc not set.
    {
        Workspace other;
        fillGrid(other.grid(Module::Drivers), 5, 2);
        SaveGridToTextFile(other.grid(Module::Drivers), path("driver.fqd"));
    }
    const QByteArray plain = folder.read("driver.fqd");
    fillGrid(ws.grid(Module::Fuel), 0, 1);
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(files.save()); // drivers unchanged: the database is not written
    EXPECT_EQ(folder.read("driver.fqd"), plain);
    ASSERT_TRUE(files.newFile());
    EXPECT_EQ(ws.grid(Module::Drivers).rows(), 2); // read back by New

    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(ws.grid(Module::Drivers).rows(), 2);
    EXPECT_EQ(folder.read("driver.fqd"), plain); // a load never writes it
    EXPECT_FALSE(settingsIni().valueExists("Settings", "DDbEc"));
    EXPECT_TRUE(ws.dblist().contains("DRIVER: " + path("driver.fqd")));

    ws.grid(Module::Drivers).setCell(1, 0, "Zoe");
    ASSERT_TRUE(files.save());
    const QByteArray stored = folder.read("driver.fqd");
    EXPECT_FALSE(stored.startsWith("\xFF\xFE"));
    EXPECT_TRUE(EnDecrypt(stored, DefaultDriverDatabaseKey).startsWith("\xFF\xFE"));
    EXPECT_TRUE(settingsIni().readBool(Key::DDbEc));

    ASSERT_TRUE(files.newFile());
    EXPECT_EQ(ws.grid(Module::Drivers).cell(1, 0), "Zoe");
    EXPECT_EQ(folder.read("driver.fqd"), stored);

    // A drivers grid emptied behind our back is never written over the database.
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ws.grid(Module::Drivers).clearRows();
    fillGrid(ws.grid(Module::Drivers), 6, 1);
    ws.grid(Module::Fuel).setCell(0, 0, "x");
    ASSERT_TRUE(files.save()); // the vehicle's records; the drivers' edit said unsaved
    EXPECT_EQ(prompts.texts().last(),
              VehicleFiles::driversNotReadText() + "\n" + path("driver.fqd"));
    EXPECT_EQ(folder.read("driver.fqd"), stored);
    EXPECT_TRUE(ws.changed());
    prompts.answer(Prompter::No); // "Save changes?": dropped
    ASSERT_TRUE(files.newFile());
    EXPECT_EQ(ws.grid(Module::Drivers).cell(1, 0), "Zoe");

    // Save As never writes the shared database: the edit waits for the
    // next save, which closing offers.
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ws.grid(Module::Drivers).setCell(0, 0, "Yann");
    prompts.answerFile(path("Polo"));
    ASSERT_TRUE(files.saveAs());
    EXPECT_EQ(folder.read("driver.fqd"), stored);
    EXPECT_TRUE(ws.changed());
    ASSERT_TRUE(files.save());
    EXPECT_NE(folder.read("driver.fqd"), stored);
}

TEST_F(VehicleFilesTest, AnOpenReadsTheDriversShownSinceNewOnlyWhenTheDatabaseChanged) {
    createSet("Golf"); // ends with New, which shows the database
    GridModel &drivers = ws.grid(Module::Drivers);
    const QStringList shown = gridRows(drivers);
    QSignalSpy resets(&drivers, &QAbstractItemModel::modelReset);
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(resets.count(), 0); // the rows shown are the database's
    EXPECT_EQ(gridRows(drivers), shown);
    EXPECT_TRUE(ws.dblist().contains("DRIVER: " + path("driver.fqd")));
    EXPECT_TRUE(files.driversLoaded());

    // Another installation rewrote it in place, same size and time: the
    // bytes tell, so the open shows its drivers.
    ASSERT_TRUE(files.newFile());
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path("driver.fqd")).constData(), &before), 0);
    QByteArray bytes = folder.read("driver.fqd");
    Workspace other;
    DriverDatabase::load(other.grid(Module::Drivers), path("driver.fqd"));
    QString renamed = drivers.cell(0, 0);
    other.grid(Module::Drivers).setCell(0, 0, renamed.replace(u'r', u'x')); // as long as before
    const QByteArray changed =
        DriverDatabase::scramble(GridToTextBytes(other.grid(Module::Drivers)));
    ASSERT_EQ(changed.size(), bytes.size());
    {
        QFile f(path("driver.fqd"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)); // in place: the same file
        ASSERT_EQ(f.write(changed), changed.size());
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("driver.fqd")).constData(), times, 0),
              0);
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(drivers.cell(0, 0), other.grid(Module::Drivers).cell(0, 0));

    // Drivers written by another installation's save are read as well.
    ASSERT_TRUE(files.newFile());
    other.grid(Module::Drivers).setCell(0, 0, "Saved elsewhere");
    folder.write("driver.fqd",
                 DriverDatabase::scramble(GridToTextBytes(other.grid(Module::Drivers))));
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(drivers.cell(0, 0), "Saved elsewhere");
}

TEST_F(VehicleFilesTest, AKeyThatScramblesTheMarkIntoItselfStillReadsTheDriversBack) {
    settingsIni().writeInteger("Settings", "DriverDatabaseKey", 0xFFFF);
    fillWorkspace(ws, 2);
    const QStringList drivers = gridRows(ws.grid(Module::Drivers));
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(files.save());
    const QByteArray stored = folder.read("driver.fqd");
    ASSERT_TRUE(stored.startsWith("\xFF\xFE"));
    ASSERT_NE(EnDecrypt(stored, 0xFFFF), stored);
    ASSERT_TRUE(files.newFile());
    EXPECT_EQ(gridRows(ws.grid(Module::Drivers)), drivers);
}

TEST_F(VehicleFilesTest, AnUnreadableDriverDatabaseIsNeverWrittenOver) {
    fillGrid(ws.grid(Module::Fuel), 0, 1);
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(files.save());
    ASSERT_TRUE(files.newFile());
    // Another installation left a database this one cannot read.
    const QString bad = QString(40, u';') + "\r\n";
    const QByteArray badBytes =
        QByteArray("\xFF\xFE", 2) +
        QByteArray(reinterpret_cast<const char *>(bad.utf16()), bad.size() * 2);
    folder.write("driver.fqd", badBytes);
    prompts.answerFile(path("Golf.fqf"));
    EXPECT_THROW(files.openFile(), FqException);
    EXPECT_FALSE(ws.isOpen());

    ASSERT_TRUE(files.newFile()); // its reload fails inside its wrapper
    EXPECT_FALSE(files.driversLoaded());
    fillGrid(ws.grid(Module::Drivers), 5, 1);
    fillGrid(ws.grid(Module::Fuel), 0, 1);
    prompts.answerFile(path("Polo"));
    ASSERT_TRUE(files.save());
    EXPECT_EQ(folder.read("driver.fqd"), badBytes);
}

TEST_F(VehicleFilesTest, TwoUsersOnOneFolder) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile()); // alice holds it

    Workspace bobsWs;
    VehicleFiles bob(bobsWs, "bob");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(bob.openFile());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.texts().last().contains("alice")) << qPrintable(prompts.texts().last());
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "UserName", {}), "alice");
    EXPECT_EQ(bobsWs.grid(Module::Fuel).rows(), 3); // opened all the same

    // Bob declines to take the lock over: nothing at all is written.
    const auto before = setBytes("Golf");
    bobsWs.grid(Module::Fuel).setCell(0, 1, "bob was here");
    prompts.answer(Prompter::No);
    EXPECT_FALSE(bob.save());
    EXPECT_EQ(prompts.texts().last(), mes(74));
    EXPECT_EQ(setBytes("Golf"), before);
    EXPECT_TRUE(bobsWs.changed());

    // Yes: bob holds it and his rows are written.
    prompts.answer(Prompter::Yes);
    EXPECT_TRUE(bob.save());
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "UserName", {}), "bob");

    // Alice closing no longer frees the lock bob relies on.
    ASSERT_TRUE(files.newFile());
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "Locked", {}), "1");
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "UserName", {}), "bob");
    bob.releaseLock();
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "Locked", {}), "0");
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesTest, DriversWrittenMeanwhileByAnotherUserAreNotReplacedUnasked) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    Workspace bobsWs;
    VehicleFiles bob(bobsWs, "bob");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(bob.openFile()); // the lock warning
    prompts.answer(Prompter::Yes);
    bobsWs.grid(Module::Drivers).setCell(0, 0, "Bob's driver");
    ASSERT_TRUE(bob.save());
    const QByteArray bobs = folder.read("driver.fqd");

    ws.grid(Module::Drivers).setCell(1, 0, "Alice's driver");
    // Take the lock back, replace bob's saved records, keep bob's drivers.
    prompts.answer(Prompter::Yes).answer(Prompter::Yes).answer(Prompter::No);
    ASSERT_TRUE(files.save());
    EXPECT_EQ(prompts.texts().last(), VehicleFiles::driversChangedQuestion());
    EXPECT_EQ(folder.read("driver.fqd"), bobs);
    EXPECT_EQ(IniFile(path("Golf.ini")).readString("Connect", "UserName", {}), "alice");
    EXPECT_TRUE(ws.changed()); // the edit kept back stays to be saved: closing asks

    prompts.answer(Prompter::Yes); // asked again at the next save: now replace
    ws.grid(Module::Fuel).setCell(0, 0, "y");
    ASSERT_TRUE(files.save());
    EXPECT_NE(folder.read("driver.fqd"), bobs);
    ws.grid(Module::Fuel).setCell(0, 0, "z");
    ws.grid(Module::Drivers).setCell(2, 0, "again");
    ASSERT_TRUE(files.save()); // our own last write: no question
    EXPECT_TRUE(prompts.scriptDone());
}

// The program killed at each point of a save's renames (by a hook of the set
// writer, in a child process): the next open, in a fresh process, shows the
// vehicle all of the new save or all of the old one, and the drivers too,
// and leaves no hidden file behind once the next save is done.
TEST_F(VehicleFilesTest, ASaveKilledBetweenItsRenamesIsFinishedAtTheNextOpen) {
    const auto hiddenIn = hiddenFiles;
    // The driver database and its record of formats go first, as a set of
    // their own: points 0 to 3 (before its journal is in place, before each
    // rename, before the journal is removed). Then the vehicle's eight module
    // files and its settings file with their record: points 4 to 14.
    for (int point = 0; point <= 14; ++point) {
        const bool driversNew = point >= 1, vehicleNew = point >= 5;
        const bool renamedNow = (point >= 1 && point <= 2) || (point >= 5 && point <= 13);
        const QString sub = QStringLiteral("cut%1/").arg(point);
        QDir().mkpath(path(sub));
        ws.setChanged(false);
        ASSERT_TRUE(files.newFile());
        fillWorkspace(ws, 2);
        prompts.answerFile(path(sub + "Golf"));
        ASSERT_TRUE(files.save());
        const auto oldRows = allRows(ws);
        for (Module m : VehicleModules)
            ws.grid(m).setCell(1, 0, QStringLiteral("new %1").arg(point));
        const auto newRows = allRows(ws);
        auto wanted = vehicleNew ? newRows : oldRows;
        wanted[Module::Drivers] = (driversNew ? newRows : oldRows)[Module::Drivers];

        ASSERT_EQ(runKilledAtCommitPoint(point, [&] { files.save(); }), -SIGKILL)
            << "point " << point;

        const int opened = runInChild([&] {
            appLogs().startRun(); // the start finishes the drivers' journal
            Workspace fresh;
            VehicleFiles reader(fresh, QStringLiteral("alice"));
            if (!reader.openRecent(path(sub + "Golf.fqf")))
                return false;
            bool ok = allRows(fresh) == wanted;
            const QStringList notes = appLogs().applog().filter("cut off before its end");
            ok = ok && notes.size() == (renamedNow ? 1 : 0);
            if (!vehicleNew) {
                // What the killed save left without a journal goes with the
                // next save of the same files.
                ok = ok && !hiddenIn(path(sub)).isEmpty();
                fresh.setChanged(true);
                fresh.grid(Module::Drivers).setCell(0, 0, QStringLiteral("again"));
                ok = ok && reader.save();
            }
            ok = ok && hiddenIn(path(sub)).isEmpty() &&
                 hiddenIn(folder.path()).filter("driver.fqd").isEmpty();
            if (!ok)
                fprintf(stderr, "point %d: notes %s, hidden %s\n", point,
                        qPrintable(notes.join('|')),
                        qPrintable((hiddenIn(path(sub)) + hiddenIn(folder.path())).join(' ')));
            return ok;
        });
        EXPECT_EQ(opened, 0) << "point " << point;
    }
}

// An open while another program saves the vehicle reads nothing of that
// save at work: it refuses when its wait runs out, and otherwise reads the
// set once the save has ended, all of it. An open of another vehicle in
// the same folder names the one being saved.
TEST_F(VehicleFilesTest, AnOpenDuringAnotherProgramsSaveRefusesOrReadsItWhole) {
    createSet("Polo");
    createSet("Golf");
    ASSERT_TRUE(files.openRecent(path("Golf.fqf")));
    for (Module m : VehicleModules)
        ws.grid(m).setCell(1, 0, QStringLiteral("saved by the other program"));
    const auto saved = allRows(ws);
    ws.setChanged(true);
    // The drivers' commit takes steps 0 to 3; 6 is the vehicle's second rename.
    StalledSaver saver([&] { files.save(); }, 6);
    Workspace other;
    VehicleFiles reader(other, QStringLiteral("bob"));
    FileSetWriter::setLockWaitForTest(0);
    EXPECT_EQ(thrown([&] { reader.openRecent(path("Golf.fqf")); }),
              "EInOutError: Golf is being saved by another program; try again");
    EXPECT_EQ(thrown([&] { reader.openRecent(path("Polo.fqf")); }),
              "EInOutError: Golf, in the same folder as Polo, is being saved by another program; "
              "try again");
    FileSetWriter::setLockWaitForTest(60000);
    FileSetWriter::setWaitHookForTest([&] { saver.goOn(); });
    EXPECT_TRUE(reader.openRecent(path("Golf.fqf")));
    EXPECT_TRUE(saver.ended());
    EXPECT_EQ(allRows(other), saved);
}

// A key of the vehicle's settings file written alone (its lock, its data)
// while another program saves the set waits for that save: it is written
// over the save's settings file, never from the one the save replaced.
TEST_F(VehicleFilesTest, AWriteOfTheSettingsFileAloneWaitsForAnotherProgramsSave) {
    createSet("Golf");
    ASSERT_TRUE(files.openRecent(path("Golf.fqf")));
    IniFile(path("Golf.ini")).eraseSection(QStringLiteral("Formats")); // the save adds it back
    const QByteArray before = fileBytes(path("Golf.ini"));
    ws.setChanged(true);
    StalledSaver saver([&] { files.save(); }, 6);
    const auto writeAlone = [&] {
        vehicleSettingsFile(VehicleFileSet::fromFuelFile(path("Golf.fqf")))
            .writeString(QStringLiteral("Test"), QStringLiteral("Key"), QStringLiteral("alone"));
    };
    FileSetWriter::setLockWaitForTest(0);
    EXPECT_EQ(thrown(writeAlone), "EInOutError: Golf is being saved by another program; try again");
    EXPECT_EQ(fileBytes(path("Golf.ini")), before);
    FileSetWriter::setLockWaitForTest(60000);
    FileSetWriter::setWaitHookForTest([&] { saver.goOn(); });
    writeAlone();
    EXPECT_TRUE(saver.ended());
    const IniFile ini(path("Golf.ini"));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("Formats")));
    EXPECT_EQ(ini.readString(QStringLiteral("Test"), QStringLiteral("Key"), {}), "alone");
}

TEST_F(VehicleFilesTest, SaveDialogAsksBeforeOverwritingTheDerivedFuelFile) {
    createSet("Golf");
    const auto golf = setBytes("Golf");
    fillWorkspace(ws, 1);
    prompts.answerFile(path("Golf")).answer(Prompter::No);
    EXPECT_FALSE(files.save());
    EXPECT_EQ(prompts.texts().last(), mes(42));
    EXPECT_EQ(setBytes("Golf"), golf);

    prompts.answerFile(path("Golf")).answer(Prompter::Yes);
    EXPECT_TRUE(files.save());
    EXPECT_NE(fileBytes(path("Golf.fqf")), golf[path("Golf.fqf")]);
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesTest, SaveAsMovesTheVehicleToItsNewSet) {
    createSet("Golf");
    folder.write("Golf.ind", "speed;n/a\nsecond\r\n"); // 8-bit
    folder.write("Golf.vdt", QByteArray("\xFF\xFE"
                                        "a\0\r\0\n\0",
                                        8)); // UTF-16
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    files.setRegNumber("XY-9");
    const auto golf = setBytes("Golf");

    prompts.answerFile(path("Polo.fqf"));
    steps.clear();
    ASSERT_TRUE(files.saveAs());
    EXPECT_TRUE(steps.empty()); // no scans, statistics or all-vehicle row
    EXPECT_EQ(ws.fuelFilePath(), path("Polo.fqf"));
    EXPECT_EQ(ws.summary.VehicleName, "Polo");
    EXPECT_EQ(files.recentFiles().files().first(), path("Polo.fqf"));
    EXPECT_EQ(ws.dblist(), QStringList{VehicleFiles::afterSaveLine()});
    for (const char *ext : {".fqf", ".fqm", ".fqv", ".fqe", ".fqt", ".fqp", ".fqa", ".fqr"})
        EXPECT_EQ(folder.read(QStringLiteral("Polo") + ext),
                  golf[path(QStringLiteral("Golf") + ext)])
            << ext;
    const QString ind = QStringLiteral("speed;n/a\r\nsecond\r\n");
    EXPECT_EQ(folder.read("Polo.ind"),
              QByteArray("\xFF\xFE", 2) +
                  QByteArray(reinterpret_cast<const char *>(ind.utf16()), ind.size() * 2));
    EXPECT_EQ(folder.read("Polo.vdt"), QByteArray("\xFF\xFE"
                                                  "a\0\r\0\n\0",
                                                  8));
    EXPECT_FALSE(folder.exists("Polo_log.dat"));

    const IniFile polo = vehicleIni("Polo");
    EXPECT_EQ(polo.readString("Connect", "UserName", {}), "alice");
    EXPECT_EQ(polo.readString("VehicleData", "RegNumber", {}), "XY-9");
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "Locked", {}), "0");
    EXPECT_EQ(vehicleIni("Golf").readString("VehicleData", "RegNumber", {}), "");
}

// A side file that has become a link since the open (another user of the
// folder may have put it there, leading to a file of yours) is not read
// through into the new set: Save As refuses, naming it, and writes nothing.
TEST_F(VehicleFilesTest, SaveAsCopiesNoSideFileThroughALink) {
    QDir().mkpath(path("own"));
    const QByteArray secret = "Token=private-4711\r\n";
    folder.write("own/secret", secret);
    createSet("Golf");
    for (const char *side : {"Golf_log.dat", "Golf.ind"}) {
        SCOPED_TRACE(side);
        prompts.answerFile(path("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        ASSERT_TRUE(QFile::link(path("own/secret"), path(side)));
        prompts.answerFile(path("Polo.fqf"));
        EXPECT_EQ(thrown([&] { files.saveAs(); }),
                  "EFOpenError: Polo was not saved: \"" + path(side) +
                      "\" is a link, which the program does not read through (another user of "
                      "the folder may have put it there). Put the file itself in its place, and "
                      "save again.");
        EXPECT_EQ(ws.fuelFilePath(), path("Golf.fqf"));
        EXPECT_EQ(QDir(folder.path()).entryList({"Polo*"}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(folder.read("own/secret"), secret);
        ASSERT_TRUE(files.newFile());
        ASSERT_TRUE(QFile::remove(path(side)));
    }
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesTest, SaveAsOverTheSameBaseKeepsTheLock) {
    fillGrid(ws.grid(Module::Fuel), 0, 1);
    SaveGridToTextFile(ws.grid(Module::Fuel), path("Golf.abc"));
    ws.grid(Module::Fuel).clearRows();
    ws.setChanged(false);
    prompts.answerFile(path("Golf.abc"));
    ASSERT_TRUE(files.openFile());
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(files.saveAs());
    EXPECT_EQ(ws.fuelFilePath(), path("Golf.fqf"));
    EXPECT_EQ(folder.read("Golf.fqf"), folder.read("Golf.abc"));
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "Locked", {}), "1");
    EXPECT_EQ(vehicleIni("Golf").readString("Connect", "UserName", {}), "alice");
}

TEST_F(VehicleFilesTest, SaveAsWithoutAVehicleWritesNothing) {
    fillWorkspace(ws, 1);
    EXPECT_FALSE(files.saveAs());
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FALSE(folder.exists(".ini"));
}

TEST_F(VehicleFilesTest, PicturePathsStayInsideTheNetworkFolder) {
    createSet("Golf");
    folder.write("golf.jpg", "jpeg");
    QSignalSpy pictures(&ws.events(), &VehicleEvents::pictureChanged);
    vehicleIni("Golf").writeString("Pictures", "Golf_last", "golf.jpg");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ASSERT_FALSE(pictures.isEmpty());
    EXPECT_EQ(pictures.last().at(0).toString(), path("golf.jpg"));

    // Neither as text nor through a link that leads out of the folder.
    QTemporaryDir elsewhere;
    QFile(elsewhere.filePath("away.jpg")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(elsewhere.filePath("away.jpg"), path("away.jpg")));
    for (const char *stored : {"../golf.jpg", "away.jpg"}) {
        ASSERT_TRUE(files.newFile());
        vehicleIni("Golf").writeString("Pictures", "Golf_last", stored);
        pictures.clear();
        ASSERT_TRUE(files.openRecentEntry(0));
        EXPECT_EQ(pictures.last().at(0).toString(), QString()) << stored;
    }
}

TEST_F(VehicleFilesTest, AVanishedRecentFileIsReportedAndDropped) {
    createSet("Golf");
    createSet("Polo");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    prompts.answerFile(path("Polo.fqf"));
    ASSERT_TRUE(files.openFile());
    ASSERT_EQ(files.recentFiles().count(), 2);
    QFile::remove(path("Golf.fqf"));

    EXPECT_FALSE(files.openRecentEntry(1));
    EXPECT_EQ(prompts.texts().last(), mes(2));
    EXPECT_EQ(files.recentFiles().files(), QStringList{path("Polo.fqf")});
    EXPECT_EQ(ws.vehicleName(), "Polo"); // the open vehicle stays open
    // The list reached the settings file.
    EXPECT_EQ(settingsIni().readString("MRU List", "1", {}), path("Polo.fqf"));
    EXPECT_EQ(settingsIni().readString("MRU List", "2", "x"), "");
}

TEST_F(VehicleFilesTest, StartHideRunsTheHideCommandsOnEveryPath) {
    createSet("Golf");
    settingsIni().writeBool(Key::StartHide, true);
    prompts.answerFile(path("Golf.fqf"));
    steps.clear();
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(steps.count("mainfrm.hidecompletemaintenancebtnClick"), 1);
    ASSERT_TRUE(files.newFile());
    steps.clear();
    ASSERT_TRUE(files.reopenAtStartup(path("Golf.fqf")));
    EXPECT_EQ(steps.count("mainfrm.hidepaymentrecordsbtnClick"), 2);
}

TEST_F(VehicleFilesTest, DamagedModuleFilesNeverChangeOnDisk) {
    createSet("Golf");
    const QByteArray good = folder.read("Golf.fqe");
    QByteArray binary;
    for (int i = 0; i < 1024; ++i)
        binary += char(i * 7);
    const QByteArray cases[] = {good.left(good.size() - 3), binary, QByteArray(),
                                QByteArray("\xFF", 1)};
    for (const QByteArray &bytes : cases) {
        folder.write("Golf.fqe", bytes);
        prompts.answerFile(path("Golf.fqf"));
        try {
            if (files.openFile()) {
                ASSERT_TRUE(files.newFile());
            }
        } catch (const FqException &e) {
            EXPECT_FALSE(ws.isOpen()) << qPrintable(e.message());
        }
        EXPECT_EQ(folder.read("Golf.fqe"), bytes);
    }
}

// A file that is no vehicle's, its name typed into the open dialog, is
// refused with its name and why: nothing is written beside it (no settings
// file, no lock), it stays as it was, and no save can go over it.
TEST_F(VehicleFilesTest, AFileThatIsNoVehiclesIsRefusedAndNothingWrittenBesideIt) {
    createSet("Golf");
    const QString zip = MakeBackupZip(path("Golf.fqf"), QDate::currentDate());
    ASSERT_FALSE(zip.isEmpty());
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0"
                         "\x90wS\xde\0\0\0\x0cIDATx\x9c\x63\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9"
                         "\xfe\x92\xef\0\0\0\0IEND\xae\x42\x60\x82",
                         69);
    folder.write("pictures/Golf.png", png);
    QByteArray binary(4096, Qt::Uninitialized);
    QRandomGenerator(50).fillRange(reinterpret_cast<quint32 *>(binary.data()), binary.size() / 4);
    folder.write("data.fqf", binary);
    for (const QString &file : {zip, path("pictures/Golf.png"), path("data.fqf")}) {
        SCOPED_TRACE(qPrintable(file));
        const QString dir = QFileInfo(file).absolutePath();
        const auto before = folderBytes(dir);
        prompts.answerFile(file);
        EXPECT_EQ(thrown([&] { files.openFile(); }),
                  "EFOpenError: Cannot open file \"" + file +
                      "\". It holds binary data, as an archive or a picture does, not the text "
                      "of a car file.");
        EXPECT_FALSE(ws.isOpen());
        EXPECT_EQ(folderBytes(dir), before);
        prompts.answerFile(QString()); // a save asks for a name
        EXPECT_FALSE(files.save());
        EXPECT_EQ(folderBytes(dir), before);
    }
}

TEST_F(VehicleFilesTest, AnUnwritableSettingsFileStopsOpenAndSaveBeforeAnyChange) {
    createSet("Golf");
    const auto before = setBytes("Golf");
    // Stands in for a read-only share: the settings file cannot be written.
    QFile::remove(path("Golf.ini"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("Golf.ini"));
    prompts.answerFile(path("Golf.fqf"));
    EXPECT_THROW(files.openFile(), FqException);
    EXPECT_FALSE(ws.isOpen());
    EXPECT_EQ(ws.grid(Module::Fuel).rows(), 0);

    fillWorkspace(ws, 1);
    prompts.answerFile(path("Golf")).answer(Prompter::Yes);
    EXPECT_THROW(files.save(), FqException);
    EXPECT_TRUE(ws.changed());
    auto after = setBytes("Golf");
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!it.key().endsWith(".ini")) {
            EXPECT_EQ(after[it.key()], it.value()) << qPrintable(it.key());
        }
    }
}

TEST_F(VehicleFilesTest, TypedVehicleDataIsSavedWithTheSetAndOnlyWhenTyped) {
    createSet("Golf");
    VehicleDataFile::Fields stored;
    stored[0] = "Anna";
    VehicleDataFile::write(path("Golf.vdt"), stored);
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());

    // An untouched page leaves the file alone.
    const QByteArray before = folder.read("Golf.vdt");
    ws.grid(Module::Fuel).setCell(0, 0, "x");
    ASSERT_TRUE(files.save());
    EXPECT_EQ(folder.read("Golf.vdt"), before);

    VehicleDataFile::Fields typed = stored;
    typed[2] = "Maker";
    ws.setChanged(false);
    files.setVehicleData(typed);
    EXPECT_TRUE(ws.changed());
    steps.clear();
    ASSERT_TRUE(files.save());
    EXPECT_EQ(VehicleDataFile::read(path("Golf.vdt")), typed);
    EXPECT_FALSE(files.vehicleDataEdited());
    // The page is read again after the file was written.
    EXPECT_TRUE(steps.contains("mainfrm.LoadVehicleData"));

    // A failed save keeps the old file and the typed fields.
    typed[3] = "1999";
    files.setVehicleData(typed);
    FileSetWriter::setFailureHookForTest([](const QString &target) {
        if (target.endsWith(".vdt"))
            throw EInOutError("disk full");
    });
    EXPECT_THROW(files.save(), FqException);
    FileSetWriter::setFailureHookForTest({});
    EXPECT_EQ(VehicleDataFile::read(path("Golf.vdt"))[3], "");
    EXPECT_TRUE(files.vehicleDataEdited());

    // Save As writes the fields as typed, not the old file's copy.
    prompts.answerFile(path("Polo.fqf"));
    ASSERT_TRUE(files.saveAs());
    EXPECT_EQ(VehicleDataFile::read(path("Polo.vdt")), typed);
    EXPECT_EQ(VehicleDataFile::read(path("Golf.vdt"))[3], "");

    // Closing forgets them.
    files.setVehicleData(typed);
    prompts.answer(Prompter::No);
    ASSERT_TRUE(files.newFile());
    EXPECT_FALSE(files.vehicleDataEdited());
}

// Two accounts keep one vehicle in a shared folder, each with a program
// folder of its own. The files the first account's save creates must let
// the second take the lock over and save.
TEST_F(VehicleFilesTest, TwoAccountsShareOneFolder) {
    constexpr unsigned alice = 4001, bob = 4002, team = 4100;
    const struct {
        const char *folder;
        unsigned mode, aliceGroup, bobGroup, fileMode;
    } cases[] = {
        {"everyone", 0777, 4001, 4002, 0666}, // open to every account
        {"team", 02775, team, team, 0664},    // shared with one group
    };
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString share = path(c.folder) + "/";
        QDir().mkpath(share);
        ASSERT_EQ(::chown(QFile::encodeName(share).constData(), 0, team), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(share).constData(), c.mode), 0);
        const auto asUser = [&](unsigned uid, unsigned gid, const QString &name,
                                const std::function<bool(Workspace &, VehicleFiles &)> &body) {
            return asAccount(uid, gid, 022, name, share, body, c.folder);
        };

        const auto created =
            asUser(alice, c.aliceGroup, "alice", [&](Workspace &w, VehicleFiles &f) {
                fillWorkspace(w, 2);
                prompts.answerFile(share + "Golf");
                return f.save(); // she keeps the lock
            });
        if (!created)
            GTEST_SKIP() << "this process cannot act as a second user id (not root)";
        ASSERT_TRUE(*created);
        const QStringList names = QDir(share).entryList(QDir::Files);
        ASSERT_EQ(names.size(), 9) << qPrintable(names.join(' ')); // eight modules and the .ini
        for (const QString &name : names) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(share + name).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.fileMode) << qPrintable(name);
        }
        const QByteArray aliceFuel = fileBytes(share + "Golf.fqf");

        const auto saved = asUser(bob, c.bobGroup, "bob", [&](Workspace &w, VehicleFiles &f) {
            prompts.answerFile(share + "Golf.fqf");
            if (!f.openFile()) // with the warning that alice holds it
                return false;
            w.grid(Module::Fuel).setCell(0, 1, "bob's edit");
            prompts.answer(Prompter::Yes); // take the lock over
            return f.save();
        });
        ASSERT_TRUE(saved && *saved);
        EXPECT_EQ(IniFile(share + "Golf.ini").readString("Connect", "UserName", {}), "bob");
        EXPECT_NE(fileBytes(share + "Golf.fqf"), aliceFuel);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(share + "Golf.fqf").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.fileMode); // a replaced file keeps its rights
    }
}

// Another account's save cut off between its renames leaves the set a mix
// of two saves until that account finishes it (its staging folders are its
// own): a second account's open refuses rather than read the mix, and
// reads the whole set once the first has opened the vehicle again. A name
// is a name, whatever characters it holds.
TEST_F(VehicleFilesTest, AnOpenRefusesASetAnotherAccountsCutOffSaveLeftMixed) {
    constexpr unsigned alice = 4001, bob = 4002, team = 4100;
    const QString share = teamShare(team);
    ASSERT_FALSE(share.isEmpty());
    const auto asUser = [&](unsigned uid, const QString &name,
                            const std::function<bool(Workspace &, VehicleFiles &)> &body) {
        return asAccount(uid, team, 002, name, share, body);
    };
    for (const QString vehicle : {"Golf 2", "Golf [2]"}) {
        SCOPED_TRACE(qPrintable(vehicle));
        const QString fuelFile = share + vehicle + ".fqf";
        const auto created = asUser(alice, "alice", [&](Workspace &w, VehicleFiles &f) {
            fillWorkspace(w, 2);
            prompts.answerFile(share + vehicle);
            if (!f.save())
                return false;
            // Her next save is killed after the vehicle's first rename.
            w.grid(Module::Fuel).setCell(0, 1, QStringLiteral("her second save"));
            w.setChanged(true);
            return runKilledAtCommitPoint(6, [&] { f.save(); }) == -SIGKILL;
        });
        if (!created)
            GTEST_SKIP() << "this process cannot act as a second user id (not root)";
        ASSERT_TRUE(*created);
        const auto bobOpens = [&](const QString &refusal) {
            return asUser(bob, "bob", [&](Workspace &w, VehicleFiles &f) {
                QString message;
                try {
                    if (!f.openRecent(fuelFile))
                        return false;
                } catch (const FqException &e) {
                    message = e.message();
                }
                if (message != refusal && !(message.contains(refusal) && !refusal.isEmpty()))
                    fprintf(stderr, "bob's open: %s\n", qPrintable(message));
                return refusal.isEmpty()
                           ? message.isEmpty() && w.grid(Module::Fuel).cell(0, 1) ==
                                                      QStringLiteral("her second save")
                           : message.contains(refusal);
            });
        };
        EXPECT_EQ(bobOpens(vehicle + " was cut off between its renames"), true);
        ASSERT_EQ(asUser(alice, "alice",
                         [&](Workspace &, VehicleFiles &f) { return f.openRecent(fuelFile); }),
                  true);
        EXPECT_EQ(bobOpens(QString()), true);
    }
}

// Five rounds of a save cut off before its first rename, another member's
// open (who picks the vehicle's default driver: its ".ini" changes) and the
// first account's next open and save: each cut-off
// save is dropped and its user told once, with where the kept files are;
// nothing of it stays but the staging folder of the ".ini" it replaced,
// which holds the only copy of that file, and the journal naming it.
TEST_F(VehicleFilesTest, CutOffSavesDroppedLeaveOnlyFilesFoundNowhereElse) {
    constexpr unsigned alice = 4001, bob = 4002, team = 4100;
    const QString share = teamShare(team);
    ASSERT_FALSE(share.isEmpty());
    const auto asUser = [&](unsigned uid, const QString &name,
                            const std::function<bool(Workspace &, VehicleFiles &)> &body) {
        return asAccount(uid, team, 002, name, share, body);
    };
    const QString fuelFile = share + "Golf.fqf";
    const auto created = asUser(alice, "alice", [&](Workspace &w, VehicleFiles &f) {
        fillWorkspace(w, 2);
        prompts.answerFile(share + "Golf");
        return f.save() && (f.releaseLock(), true);
    });
    if (!created)
        GTEST_SKIP() << "this process cannot act as a second user id (not root)";
    ASSERT_TRUE(*created);
    const QString dropped = QStringLiteral("A save of Golf that was cut off before its end");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const auto cut = asUser(alice, "alice", [&](Workspace &w, VehicleFiles &f) {
            if (!f.openRecent(fuelFile))
                return false;
            w.grid(Module::Fuel).setCell(0, 1, QStringLiteral("round %1").arg(round));
            w.setChanged(true);
            return runKilledAtCommitPoint(1, [&] { f.save(); }) == -SIGKILL;
        });
        ASSERT_EQ(cut, true);
        ASSERT_TRUE(QFileInfo::exists(share + ".Golf.journal"));
        EXPECT_EQ(asUser(bob, "bob",
                         [&](Workspace &, VehicleFiles &f) {
                             return f.openRecent(fuelFile) &&
                                    f.storeDefaultDriver(QStringLiteral("bob %1").arg(round));
                         }),
                  true);
        const auto saved = asUser(alice, "alice", [&](Workspace &w, VehicleFiles &f) {
            const qsizetype before = prompts.texts().filter(dropped).size();
            if (!f.openRecent(fuelFile))
                return false;
            w.grid(Module::Fuel).setCell(0, 2, QStringLiteral("saved in round %1").arg(round));
            w.setChanged(true);
            if (!f.save() ||
                w.grid(Module::Fuel).cell(0, 1) == QStringLiteral("round %1").arg(round))
                return false;
            const QStringList told = prompts.texts().filter(dropped);
            return told.size() == before + 1 && told.last().contains(".Golf.ini.fendelquist-save-");
        });
        EXPECT_EQ(saved, true);
        EXPECT_FALSE(QFileInfo::exists(share + ".Golf.journal"));
    }
    // Left: a set-aside journal and the ".ini"'s staging folder of each
    // round, that folder holding the old ".ini" found nowhere else.
    const QStringList left = hiddenFiles(share);
    EXPECT_EQ(left.filter(QRegularExpression("^\\.Golf\\.journal\\.set-aside-")).size(), 5)
        << qPrintable(left.join(' '));
    const QStringList staging = left.filter(".fendelquist-save-");
    EXPECT_EQ(staging.size(), 5) << qPrintable(left.join(' '));
    EXPECT_EQ(left.size(), 10) << qPrintable(left.join(' '));
    for (const QString &s : staging) {
        EXPECT_TRUE(s.startsWith(".Golf.ini.fendelquist-save-")) << qPrintable(s);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(share + s + "/Golf.ini.old").constData(), &st), 0)
            << qPrintable(s);
        EXPECT_EQ(st.st_nlink, 1u);
    }
}

TEST_F(VehicleFilesTest, ASaveNeverReplacesAnotherUsersSavedWorkUnseen) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile()); // alice reads the rows
    Workspace bobsWs;
    VehicleFiles bob(bobsWs, "bob");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(bob.openFile());
    bobsWs.grid(Module::Maintenance).setCell(0, 0, "bob's edit");
    prompts.answer(Prompter::Yes); // bob takes the lock over
    ASSERT_TRUE(bob.save());
    const auto bobs = setBytes("Golf");

    // Alice, still showing the rows read before, takes the lock back and is
    // asked about bob's saved work; No keeps everything as it is.
    ws.grid(Module::Fuel).setCell(0, 1, "alice's edit");
    prompts.answer(Prompter::Yes).answer(Prompter::No);
    EXPECT_FALSE(files.save());
    // Bob's save rewrote the whole set.
    EXPECT_EQ(
        prompts.texts().last(),
        mes(108) +
            "\nGolf.fqf\nGolf.fqm\nGolf.fqv\nGolf.fqe\nGolf.fqt\nGolf.fqp\nGolf.fqa\nGolf.fqr");
    EXPECT_EQ(setBytes("Golf"), bobs);
    EXPECT_TRUE(ws.changed());

    // Asked again, Yes replaces it; after her own save nothing is asked.
    prompts.answer(Prompter::Yes).answer(Prompter::Yes);
    EXPECT_TRUE(files.save());
    EXPECT_NE(fileBytes(path("Golf.fqm")), bobs[path("Golf.fqm")]);
    ws.grid(Module::Fuel).setCell(0, 1, "again");
    EXPECT_TRUE(files.save());
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesTest, AFailedSaveLeavesACopyOutsideTheNetworkFolderAsTheWayOut) {
    QDir(folder.path()).mkpath("net");
    QDir(folder.path()).mkpath("rescue");
    settingsIni().writeString(Key::NetworkFolder, path("net/"));
    createSet("net/Golf");
    prompts.answerFile(path("net/Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ws.grid(Module::Fuel).setCell(0, 1, "unsaved");
    const auto rows = allRows(ws);

    // While the vehicle's folder takes saves, a copy elsewhere is refused.
    prompts.answerFile(path("rescue/Golf"));
    EXPECT_FALSE(files.saveAs());
    EXPECT_EQ(prompts.texts().last(), mes(109) + "\n" + path("net/"));
    EXPECT_FALSE(folder.exists("rescue/Golf.fqf"));

    FileSetWriter::setFailureHookForTest([](const QString &) {
        throw FqException("Cannot create file. No space left on device", "EFCreateError");
    });
    EXPECT_THROW(files.save(), FqException);
    FileSetWriter::setFailureHookForTest({});
    const auto shared = setBytes("net/Golf");

    // Now the edits may be copied anywhere, after the warning; Cancel there
    // writes nothing.
    prompts.answerFile(path("rescue/Golf")).answer(Prompter::Cancel);
    EXPECT_FALSE(files.saveAs());
    EXPECT_FALSE(folder.exists("rescue/Golf.fqf"));
    prompts.answerFile(path("rescue/Golf")).answer(Prompter::Ok);
    ASSERT_TRUE(files.saveAs());
    EXPECT_EQ(prompts.texts().last(), mes(110));
    EXPECT_EQ(ws.fuelFilePath(), path("rescue/Golf.fqf"));
    EXPECT_FALSE(ws.changed());
    auto kept = setBytes("net/Golf");
    kept.remove(path("net/Golf.ini"));
    auto before = shared;
    before.remove(path("net/Golf.ini"));
    EXPECT_EQ(kept, before); // the shared set stays as it was

    // The copy holds the edits.
    ASSERT_TRUE(files.newFile());
    settingsIni().deleteKey(Key::NetworkFolder);
    prompts.answerFile(path("rescue/Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(allRows(ws), rows);
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(VehicleFilesTest, DriverEditsTheSharedDatabaseCannotTakeGoWithTheCopy) {
    QDir(folder.path()).mkpath("shared");
    QDir(folder.path()).mkpath("rescue");
    nameDatabase(path("shared/driver.fqd"));
    files.driverDatabaseSwitched();
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ws.grid(Module::Drivers).setCell(0, 0, "Renamed driver");
    ws.grid(Module::Fuel).setCell(0, 1, "saved all the same");
    const QStringList fuel = gridRows(ws.grid(Module::Fuel));
    const QByteArray shared = folder.read("shared/driver.fqd");
    UnwritableFolder unwritable(path("shared"));
    if (!unwritable.ok())
        GTEST_SKIP() << "this machine cannot make a folder refuse writes";
    const auto told = [&](const QString &copy) {
        return mes(114) + "\n" + path("shared/driver.fqd") + "\n" + mes(112) + "\n" + copy;
    };

    // The vehicle's records are saved all the same; the drivers go beside it.
    ASSERT_TRUE(files.save());
    EXPECT_EQ(prompts.texts().last(), told(path("Golf_driver.fqd")));
    EXPECT_FALSE(ws.changed());
    EXPECT_EQ(files.driversFile(), path("Golf_driver.fqd"));
    QStringList drivers = gridRows(ws.grid(Module::Drivers));
    // The copy is the vehicle's list now, as its next open shows it: a later
    // edit goes with the copy Save As makes beside the new vehicle, which
    // the status line names.
    ws.grid(Module::Drivers).setCell(1, 0, "Second driver");
    QSignalSpy notes(&ws.events(), &VehicleEvents::statusNote);
    prompts.answerFile(path("rescue/Golf"));
    ASSERT_TRUE(files.saveAs());
    EXPECT_EQ(prompts.texts().last(), "Save File");
    EXPECT_EQ(files.driversFile(), path("rescue/Golf_driver.fqd"));
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last().value(0).toString(),
              VehicleFiles::driversFromCopyNote() + path("rescue/Golf_driver.fqd"));
    unwritable.restore();
    EXPECT_EQ(folder.read("shared/driver.fqd"), shared);
    EXPECT_FALSE(folder.exists("driver.fqd"));
    EXPECT_FALSE(folder.exists("rescue/driver.fqd"));
    for (const char *copy : {"Golf_driver.fqd", "rescue/Golf_driver.fqd"}) {
        Workspace kept;
        ASSERT_TRUE(DriverDatabase::load(kept.grid(Module::Drivers), path(copy)));
        EXPECT_EQ(gridRows(kept.grid(Module::Drivers)), drivers) << copy;
        drivers = gridRows(ws.grid(Module::Drivers));
    }
    Workspace saved;
    LoadGridFromTextFile(saved.grid(Module::Fuel), path("Golf.fqf"));
    EXPECT_EQ(gridRows(saved.grid(Module::Fuel)), fuel);
    EXPECT_TRUE(prompts.scriptDone());
}

// A database kept for several installations, which this account may read
// but not write: its folder refuses, or its lock file is another account's
// (left by an earlier version). The vehicle written under en_GB, opened and
// saved under en_US by that account: its records are saved, the database
// stays as it was, and a driver added is kept beside the vehicle, said so.
TEST_F(VehicleFilesTest, ADriverDatabaseThisAccountMayNotWriteNeverStopsTheVehiclesSave) {
    constexpr unsigned bob = 4002;
    const BritishAndAmerican formats;
    const FormatSettings &gb = formats.gb, &us = formats.us;
    const QDate expiry(2026, 2, 10); // reads as another day in the other order
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const struct {
        const char *name;
        unsigned driversFolderMode, lockFileMode;
        bool addDriver;
    } cases[] = {
        {"a folder that refuses", 0755, 0, false},
        {"a folder that refuses, a driver added", 0755, 0, true},
        {"another account's lock file", 0777, 0600, false},
        {"another account's lock file, a driver added", 0777, 0600, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cars = path(QStringLiteral("cars%1").arg(n)) + "/";
        const QString shared = path(QStringLiteral("shared%1").arg(n++)) + "/";
        const QString db = shared + "driver.fqd";
        QDir().mkpath(cars);
        QDir().mkpath(shared);
        ASSERT_EQ(::chmod(QFile::encodeName(cars).constData(), 0777), 0);
        nameDatabase(db);
        formatSettings() = gb;
        {
            Workspace w;
            VehicleFiles f(w, "alice");
            fillWorkspace(w, 2);
            w.grid(Module::Drivers)
                .setCell(0, DriverCol::DocumentExpiration, gb.formatDate(expiry));
            prompts.answerFile(cars + "Golf");
            ASSERT_TRUE(f.save());
            ASSERT_TRUE(f.newFile());
        }
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.driversFolderMode), 0);
        if (c.lockFileMode) {
            ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0666), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(platform::SetLock::lockFile(shared)).constData(),
                              c.lockFileMode),
                      0);
        }
        const auto dbBefore = fileState(db),
                   recordBefore = fileState(DriverDatabase::recordFile(db));
        const QString copy = cars + "Golf_driver.fqd";

        const QString programFolder = path(QStringLiteral("bob%1").arg(n)) + "/";
        QDir().mkpath(programFolder);
        ASSERT_EQ(::chown(QFile::encodeName(programFolder).constData(), bob, bob), 0);
        const std::optional<bool> saved = runAsOtherUser(bob, bob, 022, [&] {
            platform::setProgramFolder(programFolder);
            settingsIni().writeString(Key::NetworkFolder, cars);
            settingsIni().writeString(Key::DriverDatabasePath, db);
            formatSettings() = us;
            Workspace w;
            VehicleFiles f(w, "bob");
            prompts.answerFile(cars + "Golf.fqf");
            if (!f.openFile())
                return false;
            // Shown in the formats in force, as the vehicle's records are.
            EXPECT_EQ(us.parseDate(w.grid(Module::Drivers).cell(0, DriverCol::DocumentExpiration)),
                      expiry);
            EXPECT_TRUE(w.changed());
            fillGrid(w.grid(Module::Events), 7, 1); // an event added
            if (c.addDriver)
                fillGrid(w.grid(Module::Drivers), 8, 1);
            const qsizetype boxes = prompts.texts().size();
            EXPECT_TRUE(f.save());
            EXPECT_FALSE(w.changed());
            const QStringList told = prompts.texts().mid(boxes);
            if (!c.addDriver)
                EXPECT_EQ(told, QStringList());
            else if (!c.lockFileMode)
                EXPECT_EQ(told, QStringList{mes(114) + "\n" + db + "\n" + mes(112) + "\n" + copy});
            else if (told.size() != 1)
                ADD_FAILURE() << "boxes: " << told.join(" | ").toStdString();
            else {
                // The cause is the lock file: named, with its owner and the way out.
                const QString lock = platform::SetLock::lockFile(shared);
                EXPECT_TRUE(told[0].startsWith(mes(116) + "\n" + db + "\n")) << told[0];
                EXPECT_TRUE(told[0].contains(lock + "\" belongs to root")) << told[0];
                EXPECT_TRUE(told[0].contains("once it is removed while no copy")) << told[0];
                EXPECT_TRUE(told[0].endsWith("\n" + mes(112) + "\n" + copy)) << told[0];
            }
            return !::testing::Test::HasFailure();
        });
        if (!saved)
            GTEST_SKIP() << "this process cannot act as a second user id (not root)";
        EXPECT_TRUE(*saved);
        EXPECT_EQ(fileState(db), dbBefore);
        EXPECT_EQ(fileState(DriverDatabase::recordFile(db)), recordBefore);
        Workspace written;
        LoadGridFromTextFile(written.grid(Module::Events), cars + "Golf.fqe");
        EXPECT_EQ(written.grid(Module::Events).rows(), 3);
        EXPECT_EQ(QFile::exists(copy), c.addDriver);
        if (c.addDriver) {
            Workspace kept;
            ASSERT_TRUE(DriverDatabase::load(kept.grid(Module::Drivers), copy));
            EXPECT_EQ(kept.grid(Module::Drivers).rows(), 3);
            EXPECT_EQ(
                gb.parseDate(kept.grid(Module::Drivers).cell(0, DriverCol::DocumentExpiration)),
                expiry);
        }
    }
}

// The database read-only beside the vehicles (the program folder is their
// folder): Save As neither writes it nor takes its name for the copy.
TEST_F(VehicleFilesTest, SaveAsBesideAReadOnlyDatabaseLeavesItAndKeepsTheEditsBesideTheCopy) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    fillGrid(ws.grid(Module::Drivers), 9, 1); // a driver added
    const QStringList drivers = gridRows(ws.grid(Module::Drivers));
    const auto before = fileState(path("driver.fqd"));
    UnwritableFolder readOnly(path("driver.fqd"));
    if (!readOnly.ok())
        GTEST_SKIP() << "this machine cannot make a file refuse writes";
    prompts.answerFile(path("Golf2"));
    ASSERT_TRUE(files.saveAs());
    EXPECT_EQ(prompts.texts().last(), mes(114) + "\n" + path("driver.fqd") + "\n" + mes(112) +
                                          "\n" + path("Golf2_driver.fqd"));
    readOnly.restore();
    EXPECT_EQ(fileState(path("driver.fqd")), before);
    Workspace copy;
    ASSERT_TRUE(DriverDatabase::load(copy.grid(Module::Drivers), path("Golf2_driver.fqd")));
    EXPECT_EQ(gridRows(copy.grid(Module::Drivers)), drivers);
    EXPECT_FALSE(ws.changed()); // nothing left to save
    // The copy holds Golf2's drivers: its next open shows them.
    ASSERT_TRUE(files.newFile());
    EXPECT_NE(gridRows(ws.grid(Module::Drivers)), drivers);
    prompts.answerFile(path("Golf2.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(gridRows(ws.grid(Module::Drivers)), drivers);
    EXPECT_EQ(files.driversFile(), path("Golf2_driver.fqd"));
    EXPECT_TRUE(prompts.scriptDone());
}

// Drivers carried over into the formats in force are only shown so, by an
// open and by New alike: a save writes the database once a driver is
// changed, and then in the formats in force, with their record.
TEST_F(VehicleFilesTest, AnOpenInOtherFormatsLeavesTheDatabaseUnwrittenUntilADriverChanges) {
    const BritishAndAmerican formats;
    const FormatSettings &gb = formats.gb, &us = formats.us;
    const QDate expiry(2026, 2, 10);
    formatSettings() = us;
    Workspace w;
    VehicleFiles f(w, "alice"); // started before the database was written
    formatSettings() = gb;
    fillWorkspace(ws, 2);
    ws.grid(Module::Drivers).setCell(0, DriverCol::DocumentExpiration, gb.formatDate(expiry));
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(files.save());
    ASSERT_TRUE(files.newFile());
    const QString db = path("driver.fqd");
    const auto dbBefore = fileState(db), recordBefore = fileState(DriverDatabase::recordFile(db));

    formatSettings() = us;
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(f.openFile()); // reads the drivers
    GridModel &drivers = w.grid(Module::Drivers);
    EXPECT_EQ(drivers.cell(0, DriverCol::DocumentExpiration), us.formatDate(expiry));
    fillGrid(w.grid(Module::Events), 7, 1);
    ASSERT_TRUE(f.save());
    ASSERT_TRUE(f.newFile()); // reads them again
    EXPECT_EQ(drivers.cell(0, DriverCol::DocumentExpiration), us.formatDate(expiry));
    fillGrid(w.grid(Module::Fuel), 0, 1);
    prompts.answerFile(path("Polo"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(fileState(db), dbBefore);
    EXPECT_EQ(fileState(DriverDatabase::recordFile(db)), recordBefore);
    // A change of the formats in force (the settings dialog's) shows the
    // drivers in the new ones, and writes them no more than an open does.
    for (const FormatSettings *to : {&gb, &us}) {
        const FormatSettings from = formatSettings();
        formatSettings() = *to;
        convertWorkspaceValues(w, from, *to);
        EXPECT_EQ(drivers.cell(0, DriverCol::DocumentExpiration), to->formatDate(expiry));
        EXPECT_TRUE(w.changed()); // the vehicle's own records were carried over
        ASSERT_TRUE(f.save());
        EXPECT_EQ(fileState(db), dbBefore);
        EXPECT_EQ(fileState(DriverDatabase::recordFile(db)), recordBefore);
    }

    drivers.setCell(1, DriverCol::Name, "Zoe");
    ASSERT_TRUE(f.save());
    EXPECT_NE(fileBytes(db), dbBefore.first);
    EXPECT_EQ(IniFile(DriverDatabase::recordFile(db)).readString("Formats", "ShortDateFormat", {}),
              us.shortDateFormat());
    Workspace stored;
    ASSERT_TRUE(DriverDatabase::load(stored.grid(Module::Drivers), db));
    EXPECT_EQ(gridRows(stored.grid(Module::Drivers)), gridRows(drivers));
    EXPECT_TRUE(prompts.scriptDone());
}

// The settings name another driver database (Define Driver Database, Reset
// Network Mode, network mode switched off): the drivers shown are the new
// database's. Edits of the list shown before go into its own database or
// are dropped, as the user answers; a save never writes one database's list
// over the other's, nor asks about a change nobody made.
TEST_F(VehicleFilesTest, ASwitchOfTheDriverDatabaseShowsTheNewOneAndWritesNoListOverAnother) {
    QDir(folder.path()).mkpath("other");
    const QString db = path("driver.fqd"), other = path("other/driver.fqd");
    nameDatabase(other);
    {
        Workspace w;
        VehicleFiles f(w, "alice");
        fillGrid(w.grid(Module::Drivers), 5, 1);
        w.grid(Module::Drivers).setCell(0, DriverCol::Name, "Carl");
        fillGrid(w.grid(Module::Fuel), 0, 1);
        prompts.answerFile(path("Polo"));
        ASSERT_TRUE(f.save());
    }
    settingsIni().writeString(Key::DriverDatabasePath, db);
    createSet("Golf");
    const auto rowsOf = [](const QString &file) {
        Workspace read;
        DriverDatabase::load(read.grid(Module::Drivers), file);
        return gridRows(read.grid(Module::Drivers));
    };
    const struct {
        const char *name;
        bool edited;
        Prompter::Button answer;
    } cases[] = {
        {"nothing edited", false, Prompter::NoButton},
        {"an edit saved first", true, Prompter::Yes},
        {"an edit dropped", true, Prompter::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settingsIni().writeString(Key::DriverDatabasePath, db);
        Workspace w;
        VehicleFiles f(w, "alice");
        prompts.answerFile(path("Golf.fqf"));
        ASSERT_TRUE(f.openFile());
        GridModel &drivers = w.grid(Module::Drivers);
        if (c.edited)
            drivers.setCell(0, DriverCol::PhonePrivate, QStringLiteral("555 %1").arg(c.name));
        const QStringList edited = gridRows(drivers);
        const QStringList dbBefore = rowsOf(db), otherBefore = rowsOf(other);
        const qsizetype boxes = prompts.texts().size();
        settingsIni().writeString(Key::DriverDatabasePath, other);
        if (c.edited)
            prompts.answer(c.answer);
        f.driverDatabaseSwitched();
        EXPECT_EQ(prompts.texts().mid(boxes),
                  c.edited
                      ? QStringList{VehicleFiles::driverEditsBeforeSwitchQuestion() + "\n" + db}
                      : QStringList());
        EXPECT_EQ(gridRows(drivers), otherBefore);
        EXPECT_EQ(f.driversFile(), other);
        EXPECT_FALSE(w.dblist().contains(VehicleFileSet::databaseLabel(Module::Drivers) + db));
        EXPECT_EQ(rowsOf(db), c.answer == Prompter::Yes ? edited : dbBefore);
        EXPECT_EQ(rowsOf(other), otherBefore);

        // An edit now goes into the database shown, unasked.
        drivers.setCell(0, DriverCol::PhoneOfficial, QStringLiteral("777 %1").arg(c.name));
        ASSERT_TRUE(f.save());
        EXPECT_EQ(prompts.texts().size(), boxes + (c.edited ? 1 : 0));
        EXPECT_EQ(rowsOf(other), gridRows(drivers));
        EXPECT_EQ(rowsOf(db), c.answer == Prompter::Yes ? edited : dbBefore);

        // Named otherwise with no word to this window (the settings file
        // edited by hand): an edit still goes where the drivers were read.
        settingsIni().writeString(Key::DriverDatabasePath, db);
        const QStringList dbNow = rowsOf(db);
        drivers.setCell(1, DriverCol::PhoneOfficial, QStringLiteral("888 %1").arg(c.name));
        ASSERT_TRUE(f.save());
        EXPECT_EQ(rowsOf(other), gridRows(drivers));
        EXPECT_EQ(rowsOf(db), dbNow);
        ASSERT_TRUE(f.newFile()); // shows the database named
        EXPECT_EQ(gridRows(drivers), dbNow);
    }
    EXPECT_TRUE(prompts.scriptDone());
}

// The database named again by another spelling (a link to it, a path through
// "..") is the same file: the edit shown stays pending, unasked, and the save
// writes it there.
TEST_F(VehicleFilesTest, TheSameDatabaseNamedByAnotherSpellingIsNoSwitch) {
    createSet("Golf");
    const QString db = path("driver.fqd");
    QDir(folder.path()).mkpath("sub");
    ASSERT_TRUE(QFile::link(db, path("linked.fqd")));
    for (const QString &spelling : {path("linked.fqd"), path("sub/../driver.fqd")}) {
        SCOPED_TRACE(spelling.toStdString());
        settingsIni().writeString(Key::DriverDatabasePath, db);
        prompts.answerFile(path("Golf.fqf"));
        ASSERT_TRUE(files.openFile());
        ws.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, spelling);
        const QStringList edited = gridRows(ws.grid(Module::Drivers));
        const qsizetype boxes = prompts.texts().size();
        settingsIni().writeString(Key::DriverDatabasePath, spelling);
        files.driverDatabaseSwitched();
        EXPECT_EQ(prompts.texts().size(), boxes);
        EXPECT_EQ(gridRows(ws.grid(Module::Drivers)), edited);
        ASSERT_TRUE(files.save());
        EXPECT_EQ(prompts.texts().size(), boxes);
        Workspace read;
        DriverDatabase::load(read.grid(Module::Drivers), db);
        EXPECT_EQ(gridRows(read.grid(Module::Drivers)), edited);
    }
    EXPECT_TRUE(prompts.scriptDone());
}

// A database folder that is missing (a share not mounted) is told as such:
// the edits go beside the vehicle, whose records are saved.
// A driver database whose folder is missing (a share not mounted) holds
// drivers nobody knows here: drivers typed meanwhile are never saved as the
// list, neither over the database nor into a copy that would hide it later.
TEST_F(VehicleFilesTest, DriversTypedWhileTheDatabaseFolderIsMissingAreNeverSavedAsTheList) {
    const QString db = path("gone/driver.fqd");
    settingsIni().writeString(Key::DriverDatabasePath, db);
    Workspace w;
    VehicleFiles f(w, "alice");
    EXPECT_FALSE(f.driversLoaded());
    fillWorkspace(w, 2);
    prompts.answerFile(path("Golf"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(prompts.texts().last(), VehicleFiles::driversNotReadText() + "\n" + db);
    EXPECT_FALSE(QFileInfo::exists(path("gone")));
    EXPECT_FALSE(QFileInfo::exists(path("Golf_driver.fqd")));
    EXPECT_TRUE(QFileInfo::exists(path("Golf.fqf")));
    // Pending still, and shown: only the user drops them.
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(w.grid(Module::Drivers).rows(), 2);
    // Save As says the same, and keeps no copy either.
    prompts.answerFile(path("Polo"));
    ASSERT_TRUE(f.saveAs());
    EXPECT_EQ(prompts.texts().last(), VehicleFiles::driversNotReadText() + "\n" + db);
    EXPECT_FALSE(QFileInfo::exists(path("Polo_driver.fqd")));
    EXPECT_TRUE(w.changed());
    f.releaseLock();
}

// Drivers kept beside the vehicle because the database may not be written
// from this account are the vehicle's drivers from then on: the next open
// shows them and says where they are, a save keeps them there, and a copy
// another window saved meanwhile is replaced only on the user's word.
TEST_F(VehicleFilesTest, DriversKeptInACopyAreShownAtTheNextOpenAndNeverReplacedUnseen) {
    constexpr unsigned bob = 4002;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString cars = path("cars") + "/", shared = path("shared") + "/";
    const QString db = shared + "driver.fqd", copy = cars + "Golf_driver.fqd";
    QDir().mkpath(cars);
    QDir().mkpath(shared);
    ASSERT_EQ(::chmod(QFile::encodeName(cars).constData(), 0777), 0);
    nameDatabase(db);
    {
        Workspace w;
        VehicleFiles f(w, "alice");
        fillWorkspace(w, 2);
        prompts.answerFile(cars + "Golf");
        ASSERT_TRUE(f.save());
        ASSERT_TRUE(f.newFile());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    const auto dbBefore = fileState(db);
    const QString programFolder = path("bob") + "/";
    QDir().mkpath(programFolder);
    ASSERT_EQ(::chown(QFile::encodeName(programFolder).constData(), bob, bob), 0);
    const std::optional<bool> ran = runAsOtherUser(bob, bob, 022, [&] {
        platform::setProgramFolder(programFolder);
        settingsIni().writeString(Key::NetworkFolder, cars);
        settingsIni().writeString(Key::DriverDatabasePath, db);
        const auto open = [&](VehicleFiles &f) {
            prompts.answerFile(cars + "Golf.fqf");
            return f.openFile();
        };
        QStringList kept;
        {
            Workspace w;
            VehicleFiles f(w, "bob");
            EXPECT_TRUE(open(f));
            GridModel &drivers = w.grid(Module::Drivers);
            fillGrid(drivers, 8, 1);
            drivers.setCell(2, DriverCol::Name, "Zed");
            drivers.setCell(0, DriverCol::DocumentExpiration,
                            formatSettings().formatDate(QDate(2031, 7, 2)));
            kept = gridRows(drivers);
            EXPECT_TRUE(f.save());
            EXPECT_EQ(prompts.texts().last(), mes(114) + "\n" + db + "\n" + mes(112) + "\n" + copy);
            EXPECT_TRUE(f.newFile());
        }
        // Two windows open the vehicle: both show the drivers kept, and say so.
        Workspace w1, w2;
        VehicleFiles f1(w1, "bob"), f2(w2, "bob");
        QSignalSpy notes(&w1.events(), &VehicleEvents::statusNote);
        EXPECT_TRUE(open(f1));
        EXPECT_TRUE(open(f2));
        EXPECT_EQ(gridRows(w1.grid(Module::Drivers)), kept);
        EXPECT_EQ(gridRows(w2.grid(Module::Drivers)), kept);
        EXPECT_EQ(f1.driversFile(), copy);
        EXPECT_TRUE(!notes.isEmpty() && notes.last().value(0).toString().contains(
                                            VehicleFiles::driversFromCopyNote() + copy));
        EXPECT_TRUE(w1.dblist().contains(VehicleFileSet::databaseLabel(Module::Drivers) + copy));
        // Both edit a driver. The second saves into the copy, silently (it
        // read it), between the first save's questions and its write; the
        // first is asked then, and No keeps the second's copy and its own
        // edit pending.
        w1.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, "111");
        w2.grid(Module::Drivers).setCell(1, DriverCol::PhonePrivate, "222");
        const qsizetype boxes = prompts.texts().size();
        QByteArray seconds;
        VehicleFiles::setBeforeWriteHookForTest([&] {
            VehicleFiles::setBeforeWriteHookForTest({});
            EXPECT_TRUE(f2.save());
            EXPECT_EQ(prompts.texts().size(), boxes);
            seconds = fileBytes(copy);
        });
        prompts.answer(Prompter::Yes).answer(Prompter::No); // the records, the copy
        EXPECT_TRUE(f1.save());
        const QStringList asked = prompts.texts().mid(boxes);
        EXPECT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked.value(0).startsWith(mes(108)));
        EXPECT_EQ(asked.value(1), VehicleFiles::driverCopyChangedQuestion() + "\n" + copy);
        EXPECT_EQ(fileBytes(copy), seconds);
        EXPECT_TRUE(w1.changed());
        prompts.answer(Prompter::Yes);
        EXPECT_TRUE(f1.save());
        EXPECT_FALSE(w1.changed());
        Workspace stored;
        EXPECT_TRUE(DriverDatabase::load(stored.grid(Module::Drivers), copy));
        EXPECT_EQ(gridRows(stored.grid(Module::Drivers)), gridRows(w1.grid(Module::Drivers)));
        EXPECT_EQ(stored.grid(Module::Drivers).cell(2, DriverCol::Name), "Zed");
        EXPECT_TRUE(prompts.scriptDone());
        return !::testing::Test::HasFailure();
    });
    if (!ran)
        GTEST_SKIP() << "this process cannot act as a second user id (not root)";
    EXPECT_TRUE(*ran);
    EXPECT_EQ(fileState(db), dbBefore);
}

TEST_F(VehicleFilesTest, AFullDiskNamesTheUsersFileAndTheSystemsReason) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    fillGrid(ws.grid(Module::Fuel), 0, 300);
    auto before = setBytes("Golf");
    {
        const FileSizeLimit limit(16 * 1024); // room for the settings file only
        try {
            files.save();
            FAIL() << "the save went through";
        } catch (const FqException &e) {
            EXPECT_EQ(e.message(),
                      "Cannot write file \"" + path("Golf.fqf") + "\". File too large");
        }
    }
    auto after = setBytes("Golf");
    before.remove(path("Golf.ini"));
    after.remove(path("Golf.ini"));
    EXPECT_EQ(after, before);
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(!name.startsWith('.') || isLockFile(name)) << qPrintable(name);
}

TEST_F(VehicleFilesTest, AFileCutShortOpensWithOneNoticeAndItsRowsAsRead) {
    createSet("Golf");
    const QByteArray whole = folder.read("Golf.fqe");
    const QByteArray cut = whole.left(whole.size() - 10); // in the middle of the last line
    folder.write("Golf.fqe", cut);
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(prompts.texts().filter(mes(111)), QStringList{mes(111) + "\nGolf.fqe"});
    EXPECT_EQ(ws.grid(Module::Events).rows(), 3);
    EXPECT_EQ(folder.read("Golf.fqe"), cut);

    // A whole file gives no notice.
    ASSERT_TRUE(files.newFile());
    folder.write("Golf.fqe", whole);
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    EXPECT_EQ(prompts.texts().filter(mes(111)).size(), 1);
}

// A settings file made anew takes the fuel file's rights like the rest of
// the set, also when the default driver is what creates it.
TEST_F(VehicleFilesTest, ASettingsFileMadeForTheDefaultDriverTakesTheSetsRights) {
    createSet("Golf");
    prompts.answerFile(path("Golf.fqf"));
    ASSERT_TRUE(files.openFile());
    ASSERT_EQ(::chmod(QFile::encodeName(path("Golf.fqf")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::remove(path("Golf.ini")));
    EXPECT_TRUE(files.storeDefaultDriver("Anna"));
    EXPECT_EQ(vehicleIni("Golf").readString("VehicleData", "DefaultDriver", {}), "Anna");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("Golf.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

namespace {
// Answers as scripted, and notes each question asked while another program
// could not have taken the lock of the sets in `folder`.
struct LockWatchingPrompter : ScriptedPrompter {
    QString folder;
    QStringList askedUnderLock;
    Button message(Icon icon, const QString &text, Buttons buttons, const QString &title) override {
        if (runInChild([&] {
                return platform::SetLock(folder, platform::SetLock::Exclusive, 0).held();
            }) != 0)
            askedUnderLock << text;
        return ScriptedPrompter::message(icon, text, buttons, title);
    }
};
} // namespace

// Two windows have the vehicle open; the second saves after the first has
// asked all it had to ask and before it writes (a hook at that point). The
// first finds that save under the set's lock before writing anything, and
// asks about it with the lock let go: No keeps the second's save, Yes
// replaces it. No question is ever shown while the lock is held.
TEST_F(VehicleFilesTest, ASaveMadeBetweenAnotherSavesCheckAndItsWriteIsAskedAbout) {
    createSet("Golf");
    for (const Prompter::Button answer : {Prompter::No, Prompter::Yes}) {
        SCOPED_TRACE(answer == Prompter::Yes ? "Yes" : "No");
        LockWatchingPrompter watch;
        watch.folder = folder.path();
        ASSERT_TRUE(files.openRecent(path("Golf.fqf")));
        Workspace otherWs;
        VehicleFiles other(otherWs, QStringLiteral("alice")); // her second window
        ASSERT_TRUE(other.openRecent(path("Golf.fqf")));
        const QString second = QStringLiteral("the second window's, %1").arg(int(answer));
        const QString first = QStringLiteral("the first window's, %1").arg(int(answer));
        otherWs.grid(Module::Trips).setCell(0, 0, second);
        ws.grid(Module::Fuel).setCell(0, 0, first);
        VehicleFiles::setBeforeWriteHookForTest([&] {
            VehicleFiles::setBeforeWriteHookForTest({});
            ASSERT_TRUE(other.save());
        });
        watch.answer(answer);
        EXPECT_EQ(files.save(), answer == Prompter::Yes);
        EXPECT_EQ(watch.texts().filter(mes(108)),
                  QStringList(mes(108) + "\nGolf.fqf\nGolf.fqm\nGolf.fqv\nGolf.fqe\nGolf.fqt\nGolf."
                                         "fqp\nGolf.fqa\nGolf.fqr"));
        EXPECT_TRUE(watch.askedUnderLock.isEmpty()) << qPrintable(watch.askedUnderLock.join('|'));
        EXPECT_TRUE(watch.scriptDone());
        EXPECT_EQ(ws.changed(), answer == Prompter::No);

        Workspace readWs;
        VehicleFiles reader(readWs, QStringLiteral("bob"));
        ASSERT_TRUE(reader.openRecent(path("Golf.fqf")));
        EXPECT_EQ(readWs.grid(Module::Fuel).cell(0, 0) == first, answer == Prompter::Yes);
        EXPECT_EQ(readWs.grid(Module::Trips).cell(0, 0) == second, answer == Prompter::No);
        ws.setChanged(false);
        ASSERT_TRUE(files.newFile());
    }
}

// The vehicles' folder chosen through a link to the program folder, where
// the drivers lie: a save writing the drivers with the vehicle holds one
// lock, whichever path leads to it, and never waits on itself.
TEST_F(VehicleFilesTest, AVehiclesFolderReachedThroughALinkSavesWithTheDrivers) {
    ASSERT_EQ(::symlink(QFile::encodeName(folder.path()).constData(),
                        QFile::encodeName(path("net")).constData()),
              0);
    settingsIni().writeString(Key::NetworkFolder, path("net/"));
    const auto reset = qScopeGuard([] { FileSetWriter::resetHooksForTest(); });
    FileSetWriter::setLockWaitForTest(0); // a wait on itself refuses at once
    fillWorkspace(ws);
    prompts.answerFile(path("net/Golf"));
    ASSERT_TRUE(files.save());
    ws.grid(Module::Drivers).setCell(0, 0, "edited driver");
    ws.grid(Module::Fuel).setCell(0, 0, "edited fuel");
    ASSERT_TRUE(files.save());
    ASSERT_TRUE(files.newFile()); // reads the drivers back
    EXPECT_EQ(ws.grid(Module::Drivers).cell(0, 0), "edited driver");
    ASSERT_TRUE(files.openRecent(path("net/Golf.fqf")));
    EXPECT_EQ(ws.grid(Module::Fuel).cell(0, 0), "edited fuel");
}

// A save writing the drivers with the vehicle whose drivers' folder cannot
// be synced (an I/O error) never leaves the vehicle's records unwritten:
// failing after the drivers' renames or before them (the drivers' journal),
// the vehicle's records are written all the same and the user is told of
// both; drivers not written stay pending.
TEST_F(VehicleFilesTest, ADriversFolderThatCannotBeSyncedNeverSkipsTheVehicleUntold) {
    QDir().mkpath(path("net"));
    settingsIni().writeString(Key::NetworkFolder, path("net/"));
    fillWorkspace(ws);
    prompts.answerFile(path("net/Golf"));
    ASSERT_TRUE(files.save());
    const QString driversFolder = QDir::cleanPath(folder.path());
    const auto reset = qScopeGuard([] { platform::StagedFileSet::setFaultHookForTest({}); });
    const struct {
        int failing; // the drivers' folder's syncs that fail, from the first
        bool driversSaved;
        QString told;
    } cases[] = {
        {2, true,
         "EInOutError: driver.fqd was saved but may not be on the disk yet: " +
             platform::systemReason(EIO) + "\nThe records of Golf were saved."},
        {1, false,
         "EInOutError: Cannot write file \"" + path(".driver.fqd.journal") + "\". " +
             platform::systemReason(EIO) +
             "\nThe driver changes were not saved and stay here, unsaved.\nThe records of Golf "
             "were saved."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        int syncs = 0;
        platform::StagedFileSet::setFaultHookForTest([&](const char *call, const QString &target) {
            const bool folderSync =
                std::strcmp(call, "fsync") == 0 && QDir::cleanPath(target) == driversFolder;
            return folderSync && ++syncs >= c.failing ? EIO : 0;
        });
        const QString text = QStringLiteral("edited %1").arg(c.failing);
        ws.grid(Module::Drivers).setCell(0, 0, text);
        ws.grid(Module::Fuel).setCell(0, 0, text);
        const QString error = thrown([&] { files.save(); });
        EXPECT_TRUE(error.startsWith(c.told)) << qPrintable(error);
        EXPECT_TRUE(ws.changed()); // saved again at the next save
        platform::StagedFileSet::setFaultHookForTest({});
        Workspace readWs;
        VehicleFiles reader(readWs, QStringLiteral("bob"));
        ASSERT_TRUE(reader.openRecent(path("net/Golf.fqf")));
        EXPECT_EQ(readWs.grid(Module::Fuel).cell(0, 0), text);
        EXPECT_EQ(readWs.grid(Module::Drivers).cell(0, 0) == text, c.driversSaved);
    }
}

// A folder its owner may enter and write but not list (0311): a save cut
// off between its renames is finished by the next save, and by the next
// open, which go through at once.
TEST_F(VehicleFilesTest, AfterACutOffSaveInAFolderThatCannotBeListedSaveAndOpenGoThrough) {
    constexpr unsigned alice = 4001;
    const QString share = path("drop") + "/";
    QDir().mkpath(share);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(share).constData(), alice, alice), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(share).constData(), 0311), 0);
    const QString fuelFile = share + "Golf.fqf";
    const auto done =
        asAccount(alice, alice, 022, "alice", share, [&](Workspace &w, VehicleFiles &f) {
            fillWorkspace(w, 2);
            prompts.answerFile(share + "Golf");
            if (!f.save())
                return false;
            // Killed after the first of the vehicle's renames, its journal left.
            const auto cutOff = [&](const QString &text) {
                w.grid(Module::Fuel).setCell(0, 1, text);
                w.setChanged(true);
                return runKilledAtCommitPoint(2, [&] { f.save(); }) == -SIGKILL &&
                       QFileInfo::exists(share + ".Golf.journal");
            };
            if (!cutOff("cut off before the save"))
                return false;
            w.grid(Module::Fuel).setCell(0, 2, "saved");
            prompts.answer(Prompter::Yes); // the cut-off save is no save of this window's
            bool ok = f.save() && !QFileInfo::exists(share + ".Golf.journal");
            if (!cutOff("cut off before the open"))
                return false;
            Workspace fresh;
            VehicleFiles reader(fresh, QStringLiteral("alice"));
            ok = ok && reader.openRecent(fuelFile) &&
                 fresh.grid(Module::Fuel).cell(0, 1) == "cut off before the open" &&
                 fresh.grid(Module::Fuel).cell(0, 2) == "saved" &&
                 !QFileInfo::exists(share + ".Golf.journal");
            return ok;
        });
    if (!done)
        GTEST_SKIP() << "this process cannot act as a second user id (not root)";
    EXPECT_TRUE(*done);
}

// The vehicles lie at the top of a network share that goes while Golf is
// open: its mount point stays as an empty folder, or no folder is left.
// Save and AutoSave write nothing there, keep the records and say so once;
// the share mounted again, or Save As to another place, saves them.
TEST_F(VehicleFilesTest, AVehicleIsSavedOnlyWhereItWasOpened) {
    const struct {
        const char *name;
        bool emptyFolder;
    } ways[] = {{"the folder replaced by an empty one", true}, {"the folder missing", false}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        const QString share = path(way.emptyFolder ? "empty" : "missing");
        const QString away = share + ".away"; // the share's files while it is not mounted
        QDir().mkpath(share);
        ASSERT_NO_FATAL_FAILURE(createSet(QFileInfo(share).fileName() + "/Golf"));
        prompts.answerFile(share + "/Golf.fqf");
        ASSERT_TRUE(files.openFile());
        GridModel &fuel = ws.grid(Module::Fuel);
        fuel.setCell(fuel.addRow(), 1, "typed while the share was gone");
        const auto rows = allRows(ws);

        ASSERT_TRUE(QDir().rename(share, away));
        if (way.emptyFolder) {
            ASSERT_TRUE(QDir().mkdir(share));
        }
        const qsizetype boxes = prompts.texts().size();
        EXPECT_FALSE(files.save());
        ASSERT_EQ(prompts.texts().size(), boxes + 1);
        const QString said = prompts.texts().last();
        EXPECT_TRUE(said.startsWith(
            way.emptyFolder ? "Golf was not saved: its files are missing from its "
                              "folder, which is no longer the folder it was opened "
                              "from:\n" +
                                  share + "/\n"
                            : "Golf was not saved: its folder is missing:\n" + share + "/\n"))
            << said.toStdString();
        EXPECT_TRUE(said.contains("network share that is not mounted")) << said.toStdString();
        EXPECT_FALSE(said.contains(mes(108)));
        // AutoSave after each record says it no more while nothing changes.
        fuel.setCell(0, 1, "and after");
        EXPECT_FALSE(files.autoSave());
        EXPECT_FALSE(files.autoSave());
        EXPECT_EQ(prompts.texts().size(), boxes + 1);
        EXPECT_TRUE(ws.changed());
        EXPECT_THROW(files.storeDefaultDriver("Ann"), FqException);
        files.releaseLock(); // as closing does
        EXPECT_EQ(QFileInfo(share).isDir(), way.emptyFolder);
        EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        const auto typed = allRows(ws);

        if (way.emptyFolder) {
            // Save As onto the same name is the user's word for that place;
            // where that save fails, the plain Save still refuses.
            VehicleFiles::setBeforeWriteHookForTest([] {
                VehicleFiles::setBeforeWriteHookForTest({});
                throw FqException("the disk is full", "EWriteError");
            });
            prompts.answerFile(share + "/Golf");
            EXPECT_THROW(files.saveAs(), FqException);
            EXPECT_FALSE(files.save());
            EXPECT_TRUE(prompts.texts().last().startsWith("Golf was not saved: its files are "
                                                          "missing"))
                << prompts.texts().last().toStdString();
            // No record reached it (the lock Save As took there is the user's word).
            EXPECT_EQ(QDir(share).entryList({"Golf.fq?"}, QDir::Files), QStringList());
            ASSERT_TRUE(QDir(share).removeRecursively());
            ASSERT_TRUE(QDir().rename(away, share)); // mounted again
            EXPECT_TRUE(files.save());
        } else {
            prompts.answerFile(path("rescue/Golf"));
            QDir().mkpath(path("rescue"));
            EXPECT_TRUE(files.saveAs());
            EXPECT_FALSE(QFileInfo::exists(share));
        }
        const QString saved = way.emptyFolder ? share + "/Golf.fqf" : path("rescue/Golf.fqf");
        ASSERT_TRUE(files.newFile());
        prompts.answerFile(saved);
        ASSERT_TRUE(files.openFile());
        EXPECT_EQ(allRows(ws), typed);
        EXPECT_NE(typed, rows);
        ASSERT_TRUE(files.newFile());
    }
    EXPECT_TRUE(prompts.scriptDone());
}

// Another member of a group's folder puts a link to a file only alice may
// read (a settings file of hers, in a folder of her own) in the place of
// Golf's settings file: before she opens Golf, and while it is open. The
// open is refused, saying so; the save replaces the link by a file of its
// own. Nothing of her file reaches the folder, and her file stays as it was.
TEST_F(VehicleFilesTest, NothingReadThroughALinkAsASettingsFileReachesTheFolder) {
    constexpr unsigned alice = 4001, team = 4100;
    const QString share = teamShare(team);
    if (share.isEmpty())
        GTEST_SKIP() << "the shared folder cannot be made";
    const QString own = path("alice-own"), secret = own + "/credentials.ini";
    QDir().mkpath(own);
    const QByteArray secretBytes = "[default]\r\nToken=alice-private-4711\r\n"
                                   "[Formats]\r\nShortDateFormat=yyyy-mm-dd\r\n";
    folder.write("alice-own/credentials.ini", secretBytes);
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), alice, alice), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(secret).constData(), alice, alice), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString ini = share + "Golf.ini";
    const auto plantLink = [&] { return QFile::remove(ini) && QFile::link(secret, ini); };
    const auto asAlice = [&](const std::function<bool(Workspace &, VehicleFiles &)> &body) {
        return asAccount(alice, team, 007, "alice", share, body);
    };
    const auto ran = asAlice([&](Workspace &w, VehicleFiles &f) {
        fillWorkspace(w, 2);
        prompts.answerFile(share + "Golf");
        EXPECT_TRUE(f.save());
        EXPECT_TRUE(f.newFile());
        // While Golf is open.
        prompts.answerFile(share + "Golf.fqf");
        EXPECT_TRUE(f.openFile());
        EXPECT_TRUE(plantLink());
        w.grid(Module::Fuel).setCell(0, 1, "saved over the link");
        EXPECT_TRUE(f.save());
        EXPECT_FALSE(QFileInfo(ini).isSymLink());
        EXPECT_FALSE(fileBytes(ini).contains("alice-private"));
        EXPECT_TRUE(f.newFile());
        // Before Golf is opened.
        EXPECT_TRUE(plantLink());
        prompts.answerFile(share + "Golf.fqf");
        EXPECT_EQ(thrown([&] { f.openFile(); }),
                  "EFOpenError: " + linkedVehicleFilesText(
                                        VehicleFileSet::fromFuelFile(share + "Golf.fqf"), {ini}));
        EXPECT_FALSE(w.isOpen());
        return !::testing::Test::HasFailure();
    });
    if (!ran)
        GTEST_SKIP() << "this process cannot act as a second user id (not root)";
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(QFileInfo(ini).isSymLink());
    EXPECT_EQ(fileBytes(secret), secretBytes);
    const auto shared = folderBytes(share);
    EXPECT_FALSE(shared.isEmpty());
    for (auto it = shared.begin(); it != shared.end(); ++it)
        if (it.key() != "Golf.ini") {
            EXPECT_FALSE(it.value().contains("alice-private")) << qPrintable(it.key());
        }
}
