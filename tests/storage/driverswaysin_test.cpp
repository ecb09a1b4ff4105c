// Which list of drivers a window shows and where a driver edit goes: after
// an open that failed on the copy kept beside a vehicle, with the database
// out of reach, from a copy a save made or an open read, at a switch of the
// database, and under AutoSave. An edit lands where the next open looks,
// and only the user's own answer drops one.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/formatsettings.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "platform/filereading.h"
#include "platform/platform.h"
#include "platform/setlock.h"
#include "storage/backup.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/vehiclefilecommands.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/workspace.h"
#include "zipreadback.h"

TEST(DriversAfterAFailedOpen, AnEditOfTheSharedDriversIsNotDroppedUnseen) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    Workspace ws;
    VehicleFiles files(ws, "alice");
    GridModel &drivers = ws.grid(Module::Drivers);
    drivers.setCell(drivers.addRow(), DriverCol::Name, "Ann");
    ws.grid(Module::Fuel).setCell(ws.grid(Module::Fuel).addRow(), 1, "1000");
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(files.save());
    ASSERT_TRUE(files.newFile());
    // The copy beside Golf was left by an installation this one cannot read.
    const QString bad = QString(40, u';') + "\r\n";
    folder.write("Golf_driver.fqd",
                 QByteArray("\xFF\xFE", 2) +
                     QByteArray(reinterpret_cast<const char *>(bad.utf16()), bad.size() * 2));
    prompts.answerFile(folder.file("Golf.fqf"));
    EXPECT_THROW(files.openFile(), FqException);
    ASSERT_FALSE(ws.isOpen());
    // Shown still: the shared database's drivers, which it holds.
    ASSERT_EQ(drivers.rows(), 1);
    ASSERT_EQ(drivers.cell(0, DriverCol::Name), "Ann");

    drivers.setCell(0, DriverCol::PhonePrivate, "555");
    const qsizetype boxes = prompts.texts().size();
    ws.grid(Module::Fuel).setCell(ws.grid(Module::Fuel).addRow(), 1, "2000");
    prompts.answerFile(folder.file("Polo"));
    ASSERT_TRUE(files.save());
    Workspace stored;
    ASSERT_TRUE(DriverDatabase::load(stored.grid(Module::Drivers), folder.file("driver.fqd")));
    // The database was read whole: the edit goes into it, and nothing is
    // left to ask about.
    EXPECT_EQ(stored.grid(Module::Drivers).cell(0, DriverCol::PhonePrivate), "555");
    EXPECT_EQ(prompts.texts().mid(boxes), QStringList{"Save File"});
    EXPECT_FALSE(ws.changed());
}

namespace {
// A driver database at `db` holding the drivers named.
void writeDatabase(const QString &db, const QStringList &names) {
    Workspace w;
    GridModel &g = w.grid(Module::Drivers);
    for (const QString &name : names)
        g.setCell(g.addRow(), DriverCol::Name, name);
    FileSetWriter writer;
    DriverDatabase::stage(writer, g, db, nullptr);
    writer.commit();
}

QStringList namesIn(const GridModel &g) {
    QStringList names;
    for (int r = 0; r < g.rows(); ++r)
        names << g.cell(r, DriverCol::Name) + "/" + g.cell(r, DriverCol::PhonePrivate);
    return names;
}

QStringList namesIn(const QString &db) {
    Workspace read;
    DriverDatabase::load(read.grid(Module::Drivers), db);
    return namesIn(read.grid(Module::Drivers));
}

// A vehicle saved at `base` with one refuelling and the database's drivers.
void saveVehicle(const QString &base, ScriptedPrompter &prompts) {
    Workspace w;
    VehicleFiles f(w, "alice");
    w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "1000");
    prompts.answerFile(base);
    ASSERT_TRUE(f.save());
    f.releaseLock();
}

// A vehicle "Golf" saved with one refuelling and the database's drivers.
void saveGolf(const TempProgramFolder &folder, ScriptedPrompter &prompts) {
    saveVehicle(folder.file("Golf"), prompts);
}

int fuelRowsOnDisk(const QString &fuelFile) {
    Workspace saved;
    LoadGridFromTextFile(saved.grid(Module::Fuel), fuelFile);
    return saved.grid(Module::Fuel).rows();
}

// Golf saved with Ann in the database, and "Kept" in a copy beside it.
void saveGolfWithACopy(const TempProgramFolder &folder, ScriptedPrompter &prompts) {
    writeDatabase(folder.file("driver.fqd"), {"Ann"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    writeDatabase(folder.file("Golf_driver.fqd"), {"Kept"});
}

bool openGolf(const TempProgramFolder &folder, ScriptedPrompter &prompts, VehicleFiles &f) {
    prompts.answerFile(folder.file("Golf.fqf"));
    return f.openFile();
}

// A vehicles' folder "cars/" every account may write, with Golf saved in it,
// and the driver database "share/driver.fqd" holding Ann, named by the
// settings.
struct CarsAndShare {
    QString cars, share, db;
};
void makeCarsAndShare(const TempProgramFolder &folder, ScriptedPrompter &prompts,
                      CarsAndShare &out) {
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    out.cars = folder.file("cars") + "/";
    out.share = folder.file("share");
    out.db = out.share + "/driver.fqd";
    QDir().mkpath(out.cars);
    QDir().mkpath(out.share);
    ASSERT_EQ(::chmod(QFile::encodeName(out.cars).constData(), 0777), 0);
    settingsIni().writeString(Key::NetworkFolder, out.cars);
    settingsIni().writeString(Key::DriverDatabasePath, out.db);
    writeDatabase(out.db, {"Ann"});
    ASSERT_NO_FATAL_FAILURE(saveVehicle(out.cars + "Golf", prompts));
}

// Runs `body` as bob (of group `gid`) with a program folder of his own whose
// settings name the same vehicles' folder and database; nullopt where this
// process cannot act as another account.
std::optional<bool> asBob(const TempProgramFolder &folder, unsigned gid, unsigned umask,
                          const CarsAndShare &at, const std::function<bool()> &body) {
    constexpr unsigned bob = 4002;
    const QString programFolder = folder.file("bob") + "/";
    QDir().mkpath(programFolder);
    if (::chown(QFile::encodeName(programFolder).constData(), bob, gid) != 0)
        return std::nullopt;
    return runAsOtherUser(bob, gid, umask, [&] {
        platform::setProgramFolder(programFolder);
        settingsIni().writeString(Key::NetworkFolder, at.cars);
        settingsIni().writeString(Key::DriverDatabasePath, at.db);
        return body();
    });
}
} // namespace

// The share holding the drivers is not mounted when Golf is opened: the
// open says so and names it, the Databases page names it, and no driver
// typed then is saved as the list. Once the share is back, the next start
// shows its drivers.
TEST(DriversUnreachable, AnOpenSaysSoAndTheNextStartShowsTheDatabaseOnceItIsBack) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QDir(folder.path()).mkpath("share");
    const QString db = folder.file("share/driver.fqd");
    settingsIni().writeString(Key::DriverDatabasePath, db);
    writeDatabase(db, {"Ann"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    const QByteArray stored = fileBytes(db);
    ASSERT_TRUE(QDir(folder.path()).rename("share", "unmounted"));
    {
        Workspace w;
        VehicleFiles f(w, "alice");
        const qsizetype boxes = prompts.texts().size();
        ASSERT_TRUE(openGolf(folder, prompts, f));
        const QStringList said = prompts.texts().mid(boxes);
        ASSERT_EQ(said.size(), 2);
        EXPECT_TRUE(said[1].startsWith(VehicleFiles::driversUnreachableText() + "\n" + db + "\n"))
            << said[1].toStdString();
        EXPECT_EQ(w.grid(Module::Drivers).rows(), 0);
        EXPECT_FALSE(f.driversLoaded());
        EXPECT_TRUE(w.dblist().contains(VehicleFileSet::databaseLabel(Module::Drivers) + db));

        GridModel &drivers = w.grid(Module::Drivers);
        drivers.setCell(drivers.addRow(), DriverCol::Name, "Bea");
        ASSERT_TRUE(f.save());
        EXPECT_EQ(prompts.texts().last(), VehicleFiles::driversNotReadText() + "\n" + db);
        EXPECT_TRUE(w.changed());
        EXPECT_FALSE(folder.exists("Golf_driver.fqd"));
        EXPECT_FALSE(folder.exists("share"));
        f.releaseLock();
    }
    ASSERT_TRUE(QDir(folder.path()).rename("unmounted", "share"));
    EXPECT_EQ(fileBytes(db), stored);
    Workspace w;
    VehicleFiles f(w, "alice");
    ASSERT_TRUE(f.reopenAtStartup(folder.file("Golf.fqf")));
    EXPECT_EQ(namesIn(w.grid(Module::Drivers)), QStringList{"Ann/"});
    EXPECT_EQ(f.driversFile(), db);
    EXPECT_TRUE(f.driversLoaded());
}

// A save that keeps the drivers beside the vehicle (the database's folder
// refuses) makes the copy the window's list: when the database can be
// written again in the same session, the next driver edit still goes into
// the copy, which the next open shows with both edits. The database keeps
// what it held.
TEST(DriversCopy, TheCopyASaveMakesIsTheListForTheRestOfTheSession) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QDir(folder.path()).mkpath("share");
    const QString db = folder.file("share/driver.fqd"), copy = folder.file("Golf_driver.fqd");
    settingsIni().writeString(Key::DriverDatabasePath, db);
    writeDatabase(db, {"Ann", "Bob"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    const QByteArray stored = fileBytes(db);
    Workspace w;
    VehicleFiles f(w, "alice");
    ASSERT_TRUE(openGolf(folder, prompts, f));
    GridModel &drivers = w.grid(Module::Drivers);
    {
        UnwritableFolder unwritable(folder.file("share"));
        if (!unwritable.ok())
            GTEST_SKIP() << "this machine cannot make a folder refuse writes";
        drivers.setCell(0, DriverCol::PhonePrivate, "111");
        QSignalSpy notes(&w.events(), &VehicleEvents::statusNote);
        ASSERT_TRUE(f.save());
        EXPECT_EQ(prompts.texts().last(), mes(114) + "\n" + db + "\n" + mes(112) + "\n" + copy);
        EXPECT_EQ(f.driversFile(), copy);
        ASSERT_FALSE(notes.isEmpty());
        EXPECT_EQ(notes.last().value(0).toString(), VehicleFiles::driversFromCopyNote() + copy);
        EXPECT_TRUE(w.dblist().contains(VehicleFileSet::databaseLabel(Module::Drivers) + copy));
    }
    // The database may be written again.
    const qsizetype boxes = prompts.texts().size();
    drivers.setCell(1, DriverCol::PhonePrivate, "222");
    ASSERT_TRUE(f.save());
    EXPECT_EQ(prompts.texts().size(), boxes);
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(fileBytes(db), stored);
    EXPECT_EQ(namesIn(copy), (QStringList{"Ann/111", "Bob/222"}));

    ASSERT_TRUE(f.newFile());
    ASSERT_TRUE(openGolf(folder, prompts, f));
    EXPECT_EQ(namesIn(drivers), (QStringList{"Ann/111", "Bob/222"}));
    EXPECT_EQ(f.driversFile(), copy);
    f.releaseLock();
}

// Drivers shown from a vehicle's copy go back into that very file, also
// after another database (of another name) is named; Save As carries them
// to a copy beside the new vehicle, which is then the window's list and the
// one the status line names.
TEST(DriversCopy, DriversReadFromACopyGoBackIntoItAndSaveAsMakesTheNewVehiclesCopyTheList) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QDir(folder.path()).mkpath("share");
    QDir(folder.path()).mkpath("cars");
    const QString db = folder.file("share/driver.fqd"), copy = folder.file("Golf_driver.fqd");
    settingsIni().writeString(Key::DriverDatabasePath, db);
    writeDatabase(db, {"Ann"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    writeDatabase(copy, {"Kept"});
    const QByteArray stored = fileBytes(db);
    Workspace w;
    VehicleFiles f(w, "alice");
    ASSERT_TRUE(openGolf(folder, prompts, f));
    GridModel &drivers = w.grid(Module::Drivers);
    ASSERT_EQ(namesIn(drivers), QStringList{"Kept/"});

    const QString team = folder.file("share/team.fqd");
    writeDatabase(team, {"Team"});
    settingsIni().writeString(Key::DriverDatabasePath, team);
    f.driverDatabaseSwitched();
    drivers.setCell(0, DriverCol::PhonePrivate, "333");
    ASSERT_TRUE(f.save());
    EXPECT_EQ(namesIn(copy), QStringList{"Kept/333"});
    EXPECT_FALSE(folder.exists("Golf_team.fqd"));
    EXPECT_EQ(namesIn(team), QStringList{"Team/"});
    EXPECT_EQ(fileBytes(db), stored);
    // The next open shows that very copy, whatever database is named.
    ASSERT_TRUE(f.newFile());
    ASSERT_TRUE(openGolf(folder, prompts, f));
    EXPECT_EQ(namesIn(drivers), QStringList{"Kept/333"});
    EXPECT_EQ(f.driversFile(), copy);

    QSignalSpy notes(&w.events(), &VehicleEvents::statusNote);
    const QString moved = folder.file("cars/Golf_team.fqd");
    prompts.answerFile(folder.file("cars/Golf"));
    ASSERT_TRUE(f.saveAs());
    EXPECT_EQ(f.driversFile(), moved);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last().value(0).toString(), VehicleFiles::driversFromCopyNote() + moved);
    EXPECT_EQ(namesIn(moved), QStringList{"Kept/333"});
    drivers.setCell(0, DriverCol::PhonePrivate, "444");
    ASSERT_TRUE(f.save());
    EXPECT_EQ(namesIn(moved), QStringList{"Kept/444"});
    EXPECT_EQ(namesIn(copy), QStringList{"Kept/333"});
    EXPECT_EQ(namesIn(team), QStringList{"Team/"});
    f.releaseLock();

    // The new vehicle's next open shows what Save As kept beside it.
    Workspace again;
    VehicleFiles g(again, "alice");
    prompts.answerFile(folder.file("cars/Golf.fqf"));
    ASSERT_TRUE(g.openFile());
    EXPECT_EQ(namesIn(again.grid(Module::Drivers)), QStringList{"Kept/444"});
    g.releaseLock();
}

// Another installation wrote the database while a driver edit is pending.
// At a switch the user agrees to save the edit into it, then declines to
// replace the other's drivers: the edit stays shown and pending, said so,
// and the switch waits. A later Yes saves it where it belongs.
TEST(DriversAtASwitch, YesThenNoKeepsTheEditAndTheSwitchWaits) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QDir(folder.path()).mkpath("other");
    const QString db = folder.file("driver.fqd"), other = folder.file("other/driver.fqd");
    writeDatabase(db, {"Ann"});
    writeDatabase(other, {"Carl"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    Workspace w;
    VehicleFiles f(w, "alice");
    ASSERT_TRUE(openGolf(folder, prompts, f));
    GridModel &drivers = w.grid(Module::Drivers);
    drivers.setCell(0, DriverCol::PhonePrivate, "555");
    writeDatabase(db, {"Ann", "Dora"}); // another installation's save

    settingsIni().writeString(Key::DriverDatabasePath, other);
    const qsizetype boxes = prompts.texts().size();
    prompts.answer(Prompter::Yes).answer(Prompter::No);
    f.driverDatabaseSwitched();
    EXPECT_EQ(prompts.texts().mid(boxes),
              (QStringList{VehicleFiles::driverEditsBeforeSwitchQuestion() + "\n" + db,
                           VehicleFiles::driversChangedQuestion(),
                           VehicleFiles::driverEditsKeptAtSwitchText() + "\n" + db}));
    EXPECT_EQ(namesIn(drivers), QStringList{"Ann/555"});
    EXPECT_EQ(f.driversFile(), db);
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(namesIn(db), (QStringList{"Ann/", "Dora/"}));
    EXPECT_EQ(namesIn(other), QStringList{"Carl/"});

    prompts.answer(Prompter::Yes);
    ASSERT_TRUE(f.save());
    EXPECT_EQ(namesIn(db), QStringList{"Ann/555"});
    EXPECT_FALSE(w.changed());
    f.driverDatabaseSwitched();
    EXPECT_EQ(namesIn(drivers), QStringList{"Carl/"});
    EXPECT_TRUE(prompts.scriptDone());
    f.releaseLock();
}

// New with a driver edit another installation's save stands against: Yes
// to "Save changes?", then No to replacing the other's drivers, closes
// nothing and keeps the edit; only No to "Save changes?" drops it.
TEST(DriversAtNew, YesThenNoClosesNothingAndKeepsTheEdit) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    writeDatabase(folder.file("driver.fqd"), {"Ann"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    Workspace w;
    VehicleFiles f(w, "alice");
    ASSERT_TRUE(openGolf(folder, prompts, f));
    w.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, "555");
    writeDatabase(folder.file("driver.fqd"), {"Ann", "Dora"});

    const qsizetype boxes = prompts.texts().size();
    prompts.answer(Prompter::Yes).answer(Prompter::No);
    EXPECT_FALSE(f.newFile());
    EXPECT_EQ(
        prompts.texts().mid(boxes),
        (QStringList{mes(0), VehicleFiles::driversChangedQuestion(),
                     VehicleFiles::driverEditsKeptText() + "\n" + folder.file("driver.fqd")}));
    EXPECT_TRUE(w.isOpen());
    EXPECT_EQ(namesIn(w.grid(Module::Drivers)), QStringList{"Ann/555"});

    prompts.answer(Prompter::No);
    EXPECT_TRUE(f.newFile());
    EXPECT_EQ(namesIn(w.grid(Module::Drivers)), (QStringList{"Ann/", "Dora/"}));
    EXPECT_TRUE(prompts.scriptDone());
}

// AutoSave after the user declined to replace another installation's
// drivers saves the vehicle's records without asking again, until the
// database or the edits change; a save the user presses asks again.
TEST(DriversAutoSave, ADeclinedQuestionIsNotAskedAgainUntilTheFileOrTheEditsChange) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    settingsIni().writeBool(Key::AutoSave, true);
    writeDatabase(folder.file("driver.fqd"), {"Ann"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    Workspace w;
    VehicleFileCommands commands(w, "alice");
    VehicleFiles &f = *commands.files();
    ASSERT_TRUE(openGolf(folder, prompts, f));
    GridModel &drivers = w.grid(Module::Drivers);
    GridModel &fuel = w.grid(Module::Fuel);
    drivers.setCell(0, DriverCol::PhonePrivate, "555");
    writeDatabase(folder.file("driver.fqd"), {"Ann", "Dora"});

    const auto questions = [&, from = prompts.texts().size()] {
        return prompts.texts().mid(from).count(VehicleFiles::driversChangedQuestion());
    };
    const auto refuel = [&](const QString &odometer) {
        fuel.setCell(fuel.addRow(), 1, odometer);
        commands.saveIfAutoSave();
    };
    prompts.answer(Prompter::No);
    refuel("2000");
    refuel("3000");
    refuel("4000");
    EXPECT_EQ(questions(), 1);
    Workspace saved;
    LoadGridFromTextFile(saved.grid(Module::Fuel), folder.file("Golf.fqf"));
    EXPECT_EQ(saved.grid(Module::Fuel).rows(), 4);
    EXPECT_TRUE(w.changed());

    prompts.answer(Prompter::No); // pressed by the user
    ASSERT_TRUE(f.save());
    EXPECT_EQ(questions(), 2);
    drivers.setCell(0, DriverCol::PhonePrivate, "556"); // the edits change
    prompts.answer(Prompter::No);
    refuel("5000");
    EXPECT_EQ(questions(), 3);
    writeDatabase(folder.file("driver.fqd"), {"Ann", "Dora", "Eve"}); // the file changes
    prompts.answer(Prompter::Yes);
    refuel("6000");
    EXPECT_EQ(questions(), 4);
    EXPECT_EQ(namesIn(folder.file("driver.fqd")), QStringList{"Ann/556"});
    EXPECT_FALSE(w.changed());
    EXPECT_TRUE(prompts.scriptDone());
    f.releaseLock();
}

// Yes at a switch saves the pending edit into the copy beside the vehicle
// (the database's folder refuses): that copy is the vehicle's list, as its
// next open shows it, so it stays shown, and a later edit goes there too.
TEST(DriversAtASwitch, AnEditYesSavedIntoTheCopyKeepsTheCopyShown) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QDir(folder.path()).mkpath("share");
    QDir(folder.path()).mkpath("other");
    const QString db = folder.file("share/driver.fqd"), copy = folder.file("Golf_driver.fqd");
    const QString other = folder.file("other/driver.fqd");
    settingsIni().writeString(Key::DriverDatabasePath, db);
    writeDatabase(db, {"Ann"});
    writeDatabase(other, {"Carl"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    Workspace w;
    VehicleFiles f(w, "alice");
    ASSERT_TRUE(openGolf(folder, prompts, f));
    GridModel &drivers = w.grid(Module::Drivers);
    {
        UnwritableFolder unwritable(folder.file("share"));
        if (!unwritable.ok())
            GTEST_SKIP() << "this machine cannot make a folder refuse writes";
        drivers.setCell(0, DriverCol::PhonePrivate, "111");
        settingsIni().writeString(Key::DriverDatabasePath, other);
        prompts.answer(Prompter::Yes);
        f.driverDatabaseSwitched();
    }
    EXPECT_EQ(namesIn(copy), QStringList{"Ann/111"});
    EXPECT_EQ(namesIn(drivers), QStringList{"Ann/111"});
    EXPECT_EQ(f.driversFile(), copy);

    drivers.setCell(0, DriverCol::PhonePrivate, "222");
    ASSERT_TRUE(f.save());
    EXPECT_EQ(namesIn(other), QStringList{"Carl/"});
    ASSERT_TRUE(f.newFile());
    ASSERT_TRUE(openGolf(folder, prompts, f));
    EXPECT_EQ(namesIn(drivers), QStringList{"Ann/222"});
    EXPECT_TRUE(prompts.scriptDone());
    f.releaseLock();
}

// Save As over a vehicle that keeps a copy of the drivers beside it: its
// next open shows that copy, so the drivers shown go into it and it is the
// window's list; a later edit lands where that open looks.
TEST(DriversCopy, SaveAsOverAVehicleWithACopyMakesThatCopyTheList) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    const QString db = folder.file("driver.fqd"), copy = folder.file("Golf_driver.fqd");
    ASSERT_NO_FATAL_FAILURE(saveGolfWithACopy(folder, prompts));
    ASSERT_TRUE(QFile::copy(folder.file("Golf.fqf"), folder.file("Polo.fqf")));
    Workspace w;
    VehicleFiles f(w, "alice");
    prompts.answerFile(folder.file("Polo.fqf"));
    ASSERT_TRUE(f.openFile());
    GridModel &drivers = w.grid(Module::Drivers);
    drivers.setCell(0, DriverCol::PhonePrivate, "555");
    prompts.answerFile(folder.file("Golf")).answer(Prompter::Yes);
    ASSERT_TRUE(f.saveAs());
    EXPECT_EQ(f.driversFile(), copy);
    EXPECT_EQ(namesIn(copy), QStringList{"Ann/555"});
    drivers.setCell(0, DriverCol::PhonePrivate, "556");
    ASSERT_TRUE(f.save());
    EXPECT_EQ(namesIn(db), QStringList{"Ann/"});
    ASSERT_TRUE(f.newFile());
    ASSERT_TRUE(openGolf(folder, prompts, f));
    EXPECT_EQ(namesIn(drivers), QStringList{"Ann/556"});
    EXPECT_TRUE(prompts.scriptDone());
    f.releaseLock();
}

// The same for a window with no vehicle open, saved over such a vehicle.
TEST(DriversCopy, AnUnnamedWindowSavedOverAVehicleWithACopyMakesThatCopyTheList) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    const QString db = folder.file("driver.fqd"), copy = folder.file("Golf_driver.fqd");
    ASSERT_NO_FATAL_FAILURE(saveGolfWithACopy(folder, prompts));
    Workspace w;
    VehicleFiles f(w, "alice");
    GridModel &drivers = w.grid(Module::Drivers);
    drivers.setCell(0, DriverCol::PhonePrivate, "555");
    w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "1000");
    const qsizetype boxes = prompts.texts().size();
    prompts.answerFile(folder.file("Golf")).answer(Prompter::Yes);
    ASSERT_TRUE(f.save());
    EXPECT_EQ(prompts.texts().mid(boxes), (QStringList{"Save File", mes(42)}));
    EXPECT_EQ(f.driversFile(), copy);
    EXPECT_EQ(namesIn(copy), QStringList{"Ann/555"});
    EXPECT_EQ(namesIn(db), QStringList{"Ann/"});
    EXPECT_FALSE(w.changed());
    ASSERT_TRUE(f.newFile());
    ASSERT_TRUE(openGolf(folder, prompts, f));
    EXPECT_EQ(namesIn(drivers), QStringList{"Ann/555"});
    EXPECT_TRUE(prompts.scriptDone());
    f.releaseLock();
}

// The database's file refuses this account (another account's, mode 0600):
// the open says so and shows no drivers, and a driver typed then is saved
// neither over it nor into a copy beside the vehicle.
TEST(DriversUnreachable, ADatabaseFileThatRefusesThisAccountIsSaidAndNeverWrittenAsTheList) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    constexpr unsigned bob = 4002;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString cars = folder.file("cars") + "/", db = folder.file("driver.fqd");
    QDir().mkpath(cars);
    ASSERT_EQ(::chmod(QFile::encodeName(cars).constData(), 0777), 0);
    writeDatabase(db, {"Ann"});
    {
        Workspace w;
        VehicleFiles f(w, "alice");
        w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "1000");
        prompts.answerFile(cars + "Golf");
        ASSERT_TRUE(f.save());
        f.releaseLock();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0600), 0);
    const QByteArray stored = fileBytes(db);
    const QString programFolder = folder.file("bob") + "/";
    QDir().mkpath(programFolder);
    ASSERT_EQ(::chown(QFile::encodeName(programFolder).constData(), bob, bob), 0);
    const std::optional<bool> ran = runAsOtherUser(bob, bob, 022, [&] {
        platform::setProgramFolder(programFolder);
        settingsIni().writeString(Key::NetworkFolder, cars);
        settingsIni().writeString(Key::DriverDatabasePath, db);
        Workspace w;
        VehicleFiles f(w, "bob");
        const qsizetype boxes = prompts.texts().size();
        prompts.answerFile(cars + "Golf.fqf");
        EXPECT_TRUE(f.openFile());
        const QStringList said = prompts.texts().mid(boxes);
        EXPECT_TRUE(said.size() == 2 &&
                    said[1].startsWith(VehicleFiles::driversUnreachableText() + "\n" + db + "\n"))
            << said.join(" | ").toStdString();
        EXPECT_EQ(w.grid(Module::Drivers).rows(), 0);
        GridModel &drivers = w.grid(Module::Drivers);
        drivers.setCell(drivers.addRow(), DriverCol::Name, "Bea");
        EXPECT_TRUE(f.save());
        EXPECT_EQ(prompts.texts().last(), VehicleFiles::driversNotReadText() + "\n" + db);
        EXPECT_TRUE(w.changed());
        EXPECT_FALSE(QFileInfo::exists(cars + "Golf_driver.fqd"));
        f.releaseLock();
        return !::testing::Test::HasFailure();
    });
    if (!ran)
        GTEST_SKIP() << "this process cannot act as a second user id (not root)";
    EXPECT_TRUE(*ran);
    EXPECT_EQ(fileBytes(db), stored);
}

// A save of the drivers back into a copy named after the database named
// when it was read (another is named now), killed at each step of its
// commit: the next open finishes the save or finds it undone, never half of
// it, and shows the copy as the fuel file's save left it.
TEST(DriversCopy, ASaveIntoACopyUnderAnEarlierNameKilledAtEachStepIsNeverHalfDone) {
    for (int point = 0;; ++point) {
        SCOPED_TRACE(point);
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        const QString team = folder.file("team.fqd");
        ASSERT_NO_FATAL_FAILURE(saveGolfWithACopy(folder, prompts));
        // Named in the vehicle's settings, as a save that kept it names it.
        IniFile(folder.file("Golf.ini"))
            .writeString("VehicleData", VehicleFileSet::driverCopyKey(), "Golf_driver.fqd");
        writeDatabase(team, {"Team"});
        Workspace w;
        VehicleFiles f(w, "alice");
        ASSERT_TRUE(openGolf(folder, prompts, f));
        settingsIni().writeString(Key::DriverDatabasePath, team);
        f.driverDatabaseSwitched();
        w.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, "333");
        w.grid(Module::Fuel).setCell(0, 1, "1500");
        const int killed = runKilledAtCommitPoint(point, [&] { f.save(); });
        const int opened = runInChild([&] {
            Workspace fresh;
            VehicleFiles reader(fresh, "alice");
            prompts.answerFile(folder.file("Golf.fqf"));
            if (!reader.openFile())
                return false;
            const bool saved = fresh.grid(Module::Fuel).cell(0, 1) == "1500";
            const QStringList drivers = namesIn(fresh.grid(Module::Drivers));
            if (drivers != QStringList{saved ? "Kept/333" : "Kept/"}) {
                fprintf(stderr, "saved %d, drivers %s\n", int(saved),
                        qPrintable(drivers.join(' ')));
                return false;
            }
            return true;
        });
        EXPECT_EQ(opened, 0);
        if (killed == 0)
            break; // the save had no step left to be killed at
        ASSERT_EQ(killed, -SIGKILL);
    }
}

// The share holding the database is not mounted: its mount point is an
// empty folder, which is no new database. The open says the database cannot
// be reached; a driver typed then is written nowhere (no database made at
// the mount point, no copy beside the vehicle, none named in its settings),
// while the vehicle's records are saved. Once the share is back, the next
// start shows its drivers. Tried by root, who may write the mount point,
// and by an account that may not.
TEST(DriversUnreachable, AMountPointLeftEmptyIsNoNewDatabase) {
    for (const bool otherAccount : {false, true}) {
        SCOPED_TRACE(otherAccount ? "an account that may not write the mount point" : "root");
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        CarsAndShare at;
        ASSERT_NO_FATAL_FAILURE(makeCarsAndShare(folder, prompts, at));
        const QString &cars = at.cars, &share = at.share, &db = at.db;
        // Unmounted: the share's files are elsewhere, its mount point empty.
        ASSERT_TRUE(QDir().rename(share, folder.file("mounted")));
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_EQ(::chmod(QFile::encodeName(share).constData(), 0755), 0);

        const auto unmountedDay = [&](const QString &user) {
            Workspace w;
            VehicleFiles f(w, user);
            const qsizetype boxes = prompts.texts().size();
            prompts.answerFile(cars + "Golf.fqf");
            EXPECT_TRUE(f.openFile());
            const QStringList said = prompts.texts().mid(boxes);
            EXPECT_TRUE(said.size() == 2 && said[1] == VehicleFiles::driversUnreachableText() +
                                                           "\n" + db + "\n" + "The file \"" + db +
                                                           "\" is missing.")
                << said.join(" | ").toStdString();
            EXPECT_FALSE(f.driversLoaded());
            GridModel &drivers = w.grid(Module::Drivers);
            EXPECT_EQ(drivers.rows(), 0);
            drivers.setCell(drivers.addRow(), DriverCol::Name, "Bea");
            w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "2000");
            EXPECT_TRUE(f.save());
            EXPECT_EQ(prompts.texts().last(), VehicleFiles::driversNotReadText() + "\n" + db);
            EXPECT_TRUE(w.changed());
            EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList());
            EXPECT_FALSE(QFileInfo::exists(cars + "Golf_driver.fqd"));
            EXPECT_EQ(IniFile(cars + "Golf.ini").readString("VehicleData", "DriverCopy", {}), "");
            EXPECT_EQ(fuelRowsOnDisk(cars + "Golf.fqf"), 2);
            f.releaseLock();
            return !::testing::Test::HasFailure();
        };
        if (!otherAccount) {
            unmountedDay("alice");
        } else {
            const std::optional<bool> ran =
                asBob(folder, 4002, 022, at, [&] { return unmountedDay("bob"); });
            if (!ran)
                GTEST_SKIP() << "this process cannot act as a second user id (not root)";
            EXPECT_TRUE(*ran);
        }
        ASSERT_TRUE(QDir(share).removeRecursively());
        ASSERT_TRUE(QDir().rename(folder.file("mounted"), share));
        Workspace w;
        VehicleFiles f(w, "alice");
        ASSERT_TRUE(f.reopenAtStartup(cars + "Golf.fqf"));
        EXPECT_EQ(namesIn(w.grid(Module::Drivers)), QStringList{"Ann/"});
        EXPECT_TRUE(f.driversLoaded());
        f.releaseLock();
    }
}

// The program folder's own database is new while its file is missing: a
// first start shows no drivers and the first save makes it.
TEST(DriversUnreachable, TheProgramFoldersOwnDatabaseStartsEmpty) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    Workspace w;
    VehicleFiles f(w, "alice");
    EXPECT_TRUE(f.driversLoaded());
    GridModel &drivers = w.grid(Module::Drivers);
    drivers.setCell(drivers.addRow(), DriverCol::Name, "Ann");
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(namesIn(folder.file("driver.fqd")), QStringList{"Ann/"});
    EXPECT_EQ(prompts.texts(), QStringList{"Save File"});
    f.releaseLock();
}

// Save As from a vehicle that keeps its drivers in a copy to a name its own
// begins with ("Van_2019" to "Van", "Van_" to "Van"): the new vehicle gets a
// copy of its own, an edit there goes into it, and each vehicle's next open
// shows its own copy.
TEST(DriversCopy, SaveAsToANameTheOldOneBeginsWithGivesTheNewVehicleItsOwnCopy) {
    for (const auto &[from, to] : {std::pair{"Van_2019", "Van"}, std::pair{"Golf_2", "Golf"},
                                   std::pair{"Van_", "Van"}, std::pair{"Golf__", "Golf_"}}) {
        SCOPED_TRACE(from);
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        const QString oldCopy = folder.file(QString(from) + "_driver.fqd");
        const QString newCopy = folder.file(QString(to) + "_driver.fqd");
        writeDatabase(folder.file("driver.fqd"), {"Ann"});
        ASSERT_NO_FATAL_FAILURE(saveVehicle(folder.file(from), prompts));
        writeDatabase(oldCopy, {"Kept"});
        {
            Workspace w;
            VehicleFiles f(w, "alice");
            prompts.answerFile(folder.file(QString(from) + ".fqf"));
            ASSERT_TRUE(f.openFile());
            GridModel &drivers = w.grid(Module::Drivers);
            ASSERT_EQ(namesIn(drivers), QStringList{"Kept/"});
            prompts.answerFile(folder.file(to));
            ASSERT_TRUE(f.saveAs());
            EXPECT_EQ(f.driversFile(), newCopy);
            drivers.setCell(0, DriverCol::PhonePrivate, "555");
            ASSERT_TRUE(f.save());
            EXPECT_EQ(IniFile(folder.file(QString(to) + ".ini"))
                          .readString("VehicleData", "DriverCopy", {}),
                      QFileInfo(newCopy).fileName());
            f.releaseLock();
        }
        EXPECT_EQ(namesIn(oldCopy), QStringList{"Kept/"});
        EXPECT_EQ(namesIn(newCopy), QStringList{"Kept/555"});
        for (const auto &[vehicle, shown] :
             {std::pair{QString(from), "Kept/"}, std::pair{QString(to), "Kept/555"}}) {
            Workspace w;
            VehicleFiles f(w, "alice");
            prompts.answerFile(folder.file(vehicle + ".fqf"));
            ASSERT_TRUE(f.openFile());
            EXPECT_EQ(namesIn(w.grid(Module::Drivers)), QStringList{shown})
                << vehicle.toStdString();
            f.releaseLock();
        }
        EXPECT_TRUE(prompts.scriptDone());
    }
}

// Golf and Golf_my in one folder, with a database named so that one's
// copy bears the name the other's would have: "Golf_my_driver.fqd" is
// Golf's default copy under "my_driver.fqd" and Golf_my's under
// "driver.fqd". Each vehicle's driver edits (the database's folder
// refusing them) land in its own copy, and each open shows its own, both
// for a copy a save recorded and for one an earlier version made, which
// the first save then records as its vehicle's.
TEST(DriversCopy, EachVehicleKeepsItsOwnCopyWhateverTheDatabaseIsNamed) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QDir(folder.path()).mkpath("share");
    const QString mine = folder.file("share/my_driver.fqd"), plain = folder.file("share/driver.fqd");
    writeDatabase(mine, {"Ann"});
    writeDatabase(plain, {"Bob"});
    const QString shared = folder.file("Golf_my_driver.fqd");
    const auto shown = [&](const QString &vehicle) {
        Workspace w;
        VehicleFiles f(w, "alice");
        prompts.answerFile(folder.file(vehicle + ".fqf"));
        EXPECT_TRUE(f.openFile());
        f.releaseLock();
        return namesIn(w.grid(Module::Drivers));
    };
    bool refused = true;
    const auto edit = [&](const QString &vehicle, const QString &phone) {
        Workspace w;
        VehicleFiles f(w, "alice");
        prompts.answerFile(folder.file(vehicle + ".fqf"));
        ASSERT_TRUE(f.openFile());
        UnwritableFolder unwritable(folder.file("share"));
        refused = unwritable.ok();
        w.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, phone);
        ASSERT_TRUE(f.save());
        f.releaseLock();
    };
    const auto recorded = [](const QString &copy) {
        return IniFile(DriverDatabase::recordFile(copy))
            .readString(VehicleFileSet::driverCopyOwnerSection(),
                        VehicleFileSet::driverCopyOwnerKey(), {});
    };

    // A copy Golf's save made under "my_driver.fqd" before Golf_my was there.
    settingsIni().writeString(Key::DriverDatabasePath, mine);
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    ASSERT_NO_FATAL_FAILURE(edit("Golf", "111"));
    if (!refused)
        GTEST_SKIP() << "this machine cannot make a folder refuse writes";
    EXPECT_EQ(namesIn(shared), QStringList{"Ann/111"});
    EXPECT_EQ(recorded(shared), "Golf");
    ASSERT_NO_FATAL_FAILURE(saveVehicle(folder.file("Golf_my"), prompts));
    settingsIni().writeString(Key::DriverDatabasePath, plain);
    EXPECT_EQ(shown("Golf_my"), QStringList{"Bob/"});
    ASSERT_NO_FATAL_FAILURE(edit("Golf_my", "222"));
    EXPECT_EQ(namesIn(shared), QStringList{"Ann/111"});
    EXPECT_EQ(shown("Golf"), QStringList{"Ann/111"});
    EXPECT_EQ(shown("Golf_my"), QStringList{"Bob/222"});

    // A copy of Golf_my an earlier version made under "driver.fqd", no
    // vehicle recorded in it, named by Golf_my's settings as that save left
    // them; then "my_driver.fqd" is named.
    for (const QString &f : {shared, DriverDatabase::recordFile(shared)})
        QFile::remove(f);
    IniFile(folder.file("Golf.ini")).writeString("VehicleData", "DriverCopy", "");
    IniFile(folder.file("Golf_my.ini"))
        .writeString("VehicleData", "DriverCopy", QFileInfo(shared).fileName());
    writeDatabase(shared, {"Mine"});
    EXPECT_EQ(shown("Golf_my"), QStringList{"Mine/"});
    settingsIni().writeString(Key::DriverDatabasePath, mine);
    EXPECT_EQ(shown("Golf"), QStringList{"Ann/"});
    ASSERT_NO_FATAL_FAILURE(edit("Golf", "333"));
    EXPECT_EQ(namesIn(shared), QStringList{"Mine/"});
    ASSERT_NO_FATAL_FAILURE(edit("Golf_my", "444"));
    EXPECT_EQ(recorded(shared), "Golf_my");
    EXPECT_EQ(shown("Golf"), QStringList{"Ann/333"});
    EXPECT_EQ(shown("Golf_my"), QStringList{"Mine/444"});
    EXPECT_EQ(namesIn(mine), QStringList{"Ann/"});
    EXPECT_EQ(namesIn(plain), QStringList{"Bob/"});
}

// Another member of a shared folder plants a link where the vehicle's copy
// of the drivers lies, or names one in DriverCopy, leading to a file out of
// the folder: the open shows the database's drivers and says why; a driver
// added and saved goes into the database, the link's target is neither
// read into nor written anywhere, and a backup packs none of it.
TEST(DriversCopy, ALinkStandingAsTheCopyIsNeverFollowed) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named by DriverCopy" : "the copy's own name");
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        QDir(folder.path()).mkpath("outside");
        const QString db = folder.file("driver.fqd"), target = folder.file("outside/secret.fqd");
        writeDatabase(db, {"Ann"});
        writeDatabase(target, {"Secret"});
        const QByteArray targetBytes = fileBytes(target);
        QDir(folder.path()).mkpath("cars");
        ASSERT_NO_FATAL_FAILURE(saveVehicle(folder.file("cars/Golf"), prompts));
        const QString link = folder.file(named ? "cars/Golf_team.fqd" : "cars/Golf_driver.fqd");
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
            0);
        if (named)
            IniFile(folder.file("cars/Golf.ini"))
                .writeString("VehicleData", "DriverCopy", QFileInfo(link).fileName());
        for (int open = 0; open < 2; ++open) {
            Workspace w;
            VehicleFiles f(w, "alice");
            const qsizetype boxes = prompts.texts().size();
            prompts.answerFile(folder.file("cars/Golf.fqf"));
            ASSERT_TRUE(f.openFile());
            EXPECT_EQ(
                prompts.texts().mid(boxes),
                (QStringList{"Open File", VehicleFiles::driverCopyLeadsOutText() + "\n" + link}));
            GridModel &drivers = w.grid(Module::Drivers);
            EXPECT_EQ(namesIn(drivers),
                      open == 0 ? QStringList{"Ann/"} : (QStringList{"Ann/", "Bea/"}));
            EXPECT_EQ(f.driversFile(), db);
            if (open == 0) {
                drivers.setCell(drivers.addRow(), DriverCol::Name, "Bea");
                ASSERT_TRUE(f.save());
            }
            f.releaseLock();
        }
        EXPECT_EQ(namesIn(db), (QStringList{"Ann/", "Bea/"}));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(fileBytes(target), targetBytes);
        const QString archive = MakeBackupZip(folder.file("cars/Golf.fqf"), QDate(2025, 1, 1));
        const QStringList packed = zipreadback::readArchive(archive).names();
        EXPECT_FALSE(packed.contains(QFileInfo(link).fileName())) << packed.join(' ').toStdString();
        EXPECT_TRUE(packed.contains("driver.fqd"));
        EXPECT_TRUE(prompts.scriptDone());
    }
}

// The drivers' record of formats is damaged, so they are shown read-only;
// a driver is added anyway and three refuellings are entered with AutoSave
// on: every refuelling reaches the disk, the driver edit stays pending and
// is said once for the same edit (and again at the Save button), and the
// database is left as it is.
TEST(DriversPending, ADriverEditOnAReadOnlyListKeepsNoRecordFromDisk) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    const QString db = folder.file("driver.fqd");
    settingsIni().writeBool(Key::AutoSave, true);
    {
        Workspace w;
        GridModel &g = w.grid(Module::Drivers);
        const int row = g.addRow();
        g.setCell(row, DriverCol::Name, "Ann");
        g.setCell(row, DriverCol::DriverLicenceExpiration,
                  formatSettings().formatDate(QDate(2027, 3, 4)));
        FileSetWriter writer;
        DriverDatabase::stage(writer, g, db, nullptr);
        writer.commit();
    }
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    IniFile(DriverDatabase::recordFile(db)).writeString("Formats", "ShortDateFormat", "nonsense");
    const QByteArray stored = fileBytes(db);
    Workspace w;
    VehicleFileCommands commands(w, "alice");
    VehicleFiles &f = *commands.files();
    ASSERT_TRUE(openGolf(folder, prompts, f));
    ASSERT_FALSE(f.driversReadOnlyReason().isEmpty());
    GridModel &drivers = w.grid(Module::Drivers);
    GridModel &fuel = w.grid(Module::Fuel);
    drivers.setCell(drivers.addRow(), DriverCol::Name, "Bea");
    const auto told = [&, from = prompts.texts().size()] {
        int n = 0;
        for (const QString &t : prompts.texts().mid(from))
            n += t.startsWith(VehicleFiles::driverEditsPendingText()) ? 1 : 0;
        return n;
    };
    for (const char *odometer : {"2000", "3000", "4000"}) {
        fuel.setCell(fuel.addRow(), 1, odometer);
        commands.saveIfAutoSave();
    }
    EXPECT_EQ(fuelRowsOnDisk(folder.file("Golf.fqf")), 4);
    EXPECT_EQ(told(), 1);
    EXPECT_TRUE(w.changed());
    ASSERT_TRUE(f.save());
    EXPECT_EQ(told(), 2);
    fuel.setCell(fuel.addRow(), 1, "5000");
    prompts.answerFile(folder.file("Polo"));
    ASSERT_TRUE(f.saveAs());
    EXPECT_EQ(fuelRowsOnDisk(folder.file("Polo.fqf")), 5);
    EXPECT_EQ(told(), 3);
    EXPECT_EQ(fileBytes(db), stored);
    EXPECT_FALSE(folder.exists("Golf_driver.fqd"));
    EXPECT_FALSE(folder.exists("Polo_driver.fqd"));
    EXPECT_TRUE(prompts.scriptDone());
    f.releaseLock();
}

// The database's folder belongs to a group (2775) and its files and lock
// file are 664, as "chmod -R" leaves them: the lock file may be opened by
// accounts that may not write the folder, so a member of the group cannot
// use it. A driver edit and a refuelling saved by that member: the
// refuelling is on disk, the driver edit in the copy beside the vehicle
// (the box says why), and the database as it was.
TEST(DriversPending, ALockFileOthersMayOpenSendsTheEditToTheCopyAndSavesTheRecords) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    constexpr unsigned team = 4100;
    CarsAndShare at;
    ASSERT_NO_FATAL_FAILURE(makeCarsAndShare(folder, prompts, at));
    const QString &cars = at.cars, &share = at.share, &db = at.db;
    const QString lock = platform::SetLock::lockFile(share);
    if (!QFileInfo::exists(lock))
        folder.write(QDir(folder.path()).relativeFilePath(lock), "");
    ASSERT_EQ(::chown(QFile::encodeName(share).constData(), 0, team), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(share).constData(), 02775), 0);
    for (const QString &file : QDir(share).entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray path = QFile::encodeName(share + "/" + file);
        ASSERT_EQ(::chown(path.constData(), 0, team), 0);
        ASSERT_EQ(::chmod(path.constData(), 0664), 0);
    }
    const QByteArray stored = fileBytes(db);
    const std::optional<bool> ran = asBob(folder, team, 002, at, [&] {
        Workspace w;
        VehicleFiles f(w, "bob");
        prompts.answerFile(cars + "Golf.fqf");
        EXPECT_TRUE(f.openFile());
        EXPECT_TRUE(f.driversLoaded());
        w.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, "555");
        w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "2000");
        EXPECT_TRUE(f.save());
        EXPECT_TRUE(prompts.texts().last().startsWith(mes(116) + "\n" + db + "\n"))
            << prompts.texts().last().toStdString();
        EXPECT_FALSE(w.changed());
        EXPECT_EQ(fuelRowsOnDisk(cars + "Golf.fqf"), 2);
        EXPECT_EQ(namesIn(cars + "Golf_driver.fqd"), QStringList{"Ann/555"});
        f.releaseLock();
        return !::testing::Test::HasFailure();
    });
    if (!ran)
        GTEST_SKIP() << "this process cannot act as a second user id (not root)";
    EXPECT_TRUE(*ran);
    EXPECT_EQ(fileBytes(db), stored);
}

// The share holding the database was mounted when Golf was opened and is
// unmounted before a driver edit is saved: its mount point is an empty
// folder, which is no sign that another installation changed the drivers.
// The save asks nothing, makes no database at the mount point, and keeps
// the drivers read with the edit in the copy beside the vehicle, as for a
// folder gone missing meanwhile; the vehicle's records are saved. Tried by
// root, who may write the mount point, and by an account that may not.
TEST(DriversUnreachable, AShareUnmountedAfterTheOpenTakesNoNewDatabase) {
    for (const bool otherAccount : {false, true}) {
        SCOPED_TRACE(otherAccount ? "an account that may not write the mount point" : "root");
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        CarsAndShare at;
        ASSERT_NO_FATAL_FAILURE(makeCarsAndShare(folder, prompts, at));
        // The unmount is done by the user at work: the mount points' folder
        // lets them swap the share for the empty folder it leaves.
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        const QString mounted = folder.file("mounted"), empty = folder.file("empty");
        ASSERT_TRUE(QDir().mkpath(empty));
        const auto day = [&](const QString &user) {
            Workspace w;
            VehicleFiles f(w, user);
            prompts.answerFile(at.cars + "Golf.fqf");
            EXPECT_TRUE(f.openFile());
            EXPECT_TRUE(QDir().rename(at.share, mounted) && QDir().rename(empty, at.share));
            const qsizetype boxes = prompts.texts().size();
            w.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, "555");
            w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "2000");
            EXPECT_TRUE(f.save());
            const QStringList said = prompts.texts().mid(boxes);
            EXPECT_TRUE(
                said.size() == 1 &&
                said[0].startsWith(VehicleFiles::driverFileMissingText() + "\n" + at.db + "\n"))
                << said.join(" | ").toStdString();
            EXPECT_FALSE(w.changed());
            EXPECT_EQ(
                QDir(at.share).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList());
            EXPECT_EQ(namesIn(at.cars + "Golf_driver.fqd"), QStringList{"Ann/555"});
            EXPECT_EQ(fuelRowsOnDisk(at.cars + "Golf.fqf"), 2);
            f.releaseLock();
            return !::testing::Test::HasFailure();
        };
        if (!otherAccount) {
            day("alice");
        } else {
            const std::optional<bool> ran =
                asBob(folder, 4002, 022, at, [&] { return day("bob"); });
            if (!ran)
                GTEST_SKIP() << "this process cannot act as a second user id (not root)";
            EXPECT_TRUE(*ran);
        }
        EXPECT_EQ(namesIn(mounted + "/driver.fqd"), QStringList{"Ann/"});
        EXPECT_TRUE(prompts.scriptDone());
    }
}

// Another member of the shared folder left a link under the name of the
// copy of the drivers a save (of Golf) or Save As (to Polo) keeps; bob may
// not write the database, so his driver edit is sent to that copy, which he
// cannot put in place of another account's link. The vehicle's records are
// saved all the same, the driver edit stays pending, and the link and what
// it leads to stay as they were.
TEST(DriversPending, ACopyThisAccountCannotPutInPlaceKeepsNoRecordFromDisk) {
    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "Save As" : "Save");
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        CarsAndShare at;
        ASSERT_NO_FATAL_FAILURE(makeCarsAndShare(folder, prompts, at));
        QDir(folder.path()).mkpath("outside");
        const QString vehicle = saveAs ? "Polo" : "Golf";
        const QString target = folder.file("outside/secret.fqd");
        const QString link = at.cars + vehicle + "_driver.fqd";
        writeDatabase(target, {"Secret"});
        const QByteArray targetBytes = fileBytes(target);
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
            0);
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 4003, 4003), 0);
        const std::optional<bool> ran = asBob(folder, 4002, 022, at, [&] {
            Workspace w;
            VehicleFiles f(w, "bob");
            prompts.answerFile(at.cars + "Golf.fqf");
            EXPECT_TRUE(f.openFile());
            w.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, "555");
            w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "2000");
            const QString said = "\nThe driver changes were not saved and stay here, "
                                 "unsaved.\nThe records of " +
                                 vehicle + " were saved.";
            if (saveAs) {
                prompts.answerFile(at.cars + vehicle);
                EXPECT_TRUE(f.saveAs());
                EXPECT_TRUE(prompts.texts().last().endsWith(said))
                    << prompts.texts().last().toStdString();
            } else {
                prompts.answer(Prompter::Yes); // replace what the copy holds
                const QString error = thrown([&] { f.save(); });
                EXPECT_TRUE(error.endsWith(said)) << error.toStdString();
            }
            EXPECT_TRUE(w.changed());
            EXPECT_EQ(fuelRowsOnDisk(at.cars + vehicle + ".fqf"), 2);
            EXPECT_EQ(
                IniFile(at.cars + vehicle + ".ini").readString("VehicleData", "DriverCopy", {}),
                "");
            f.releaseLock();
            return !::testing::Test::HasFailure();
        });
        if (!ran)
            GTEST_SKIP() << "this process cannot act as a second user id (not root)";
        EXPECT_TRUE(*ran);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(fileBytes(target), targetBytes);
        EXPECT_EQ(namesIn(at.db), QStringList{"Ann/"});
    }
}

// Bob may not write the database, so his driver edit goes to the copy
// beside Golf; under the copy's name stands what cannot be read: a folder,
// a named pipe, a file he may not read. AutoSave after each refuelling and
// then the Save button: every refuelling is on disk, the edit stays
// pending, and the message (the copy, the edit pending, the records saved)
// is said once by AutoSave and again at the button.
TEST(DriversPending, ACopyThatCannotBeReadKeepsNoRecordFromDisk) {
    const std::function<void(const QString &)> plant[] = {
        [](const QString &copy) { ASSERT_TRUE(QDir().mkdir(copy)); },
        [](const QString &copy) { ASSERT_EQ(::mkfifo(QFile::encodeName(copy).constData(), 0666), 0); },
        [](const QString &copy) {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("drivers");
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0), 0);
        }};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        CarsAndShare at;
        ASSERT_NO_FATAL_FAILURE(makeCarsAndShare(folder, prompts, at));
        const QString copy = at.cars + "Golf_driver.fqd";
        const std::optional<bool> ran = asBob(folder, 4002, 022, at, [&] {
            settingsIni().writeBool(Key::AutoSave, true);
            Workspace w;
            VehicleFileCommands commands(w, "bob");
            VehicleFiles &f = *commands.files();
            prompts.answerFile(at.cars + "Golf.fqf");
            EXPECT_TRUE(f.openFile());
            plant[kind](copy); // while the vehicle is open
            const auto says = [&](const QString &t) {
                return t.contains(copy) &&
                       t.endsWith(VehicleFiles::driverEditsLeftPendingLine() + "\n" +
                                  VehicleFiles::recordsSavedLine("Golf"));
            };
            const auto told = [&, from = prompts.texts().size()] {
                const QStringList texts = prompts.texts().mid(from);
                return std::count_if(texts.begin(), texts.end(), says);
            };
            w.grid(Module::Drivers).setCell(0, DriverCol::PhonePrivate, "555");
            GridModel &fuel = w.grid(Module::Fuel);
            for (const char *odometer : {"2000", "3000"}) {
                fuel.setCell(fuel.addRow(), 1, odometer);
                commands.saveIfAutoSave();
            }
            EXPECT_EQ(fuelRowsOnDisk(at.cars + "Golf.fqf"), 3);
            EXPECT_EQ(told(), 1);
            fuel.setCell(fuel.addRow(), 1, "4000");
            const QString error = thrown([&] { f.save(); });
            EXPECT_TRUE(says(error)) << error.toStdString();
            EXPECT_EQ(fuelRowsOnDisk(at.cars + "Golf.fqf"), 4);
            EXPECT_TRUE(w.changed());
            f.releaseLock();
            return !::testing::Test::HasFailure();
        });
        if (!ran)
            GTEST_SKIP() << "this process cannot act as a second user id (not root)";
        EXPECT_TRUE(*ran);
        EXPECT_EQ(platform::specialFileKind(copy).isEmpty(), kind == 2); // left as it stood
        EXPECT_EQ(namesIn(at.db), QStringList{"Ann/"});
    }
}

// A file far larger than any list of drivers stands as Golf's copy: Golf
// opens with its drivers shown as out of reach, said, and a backup is made
// without the copy, saying so.
TEST(DriversUnreachable, ACopyThatCannotBeReadKeepsNeitherTheOpenNorABackup) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    writeDatabase(folder.file("driver.fqd"), {"Ann"});
    ASSERT_NO_FATAL_FAILURE(saveGolf(folder, prompts));
    const QString copy = folder.file("Golf_driver.fqd");
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(DriverDatabase::MaxFileSize + 1)); // sparse
    }
    Workspace w;
    VehicleFiles f(w, "alice");
    const qsizetype boxes = prompts.texts().size();
    ASSERT_TRUE(openGolf(folder, prompts, f));
    const QStringList said = prompts.texts().mid(boxes);
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[1].startsWith(VehicleFiles::driverCopyUnreadText() + "\n" + copy + "\n"))
        << said[1].toStdString();
    EXPECT_FALSE(f.driversLoaded());
    EXPECT_EQ(w.grid(Module::Drivers).rows(), 0);
    f.releaseLock();

    const QString archive = MakeBackupZip(folder.file("Golf.fqf"), QDate(2025, 1, 1));
    ASSERT_FALSE(archive.isEmpty());
    const QStringList packed = zipreadback::readArchive(archive).names();
    EXPECT_TRUE(packed.contains("Golf.fqf"));
    EXPECT_FALSE(packed.contains("Golf_driver.fqd")) << packed.join(' ').toStdString();
    EXPECT_TRUE(prompts.texts().last().startsWith(Backup::leftOutText()) &&
                prompts.texts().last().contains(copy))
        << prompts.texts().last().toStdString();
}
