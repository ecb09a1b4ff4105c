// The drivers the main window shows and saves after the ways in around an
// open: a start whose reopen of the last vehicle fails, a switch of the
// driver database (with a vehicle open or none), a change of the date order
// over a database that may not be written, another user's save. What is
// shown is what the named file holds, in the formats in force, an edit is
// saved where it was read or kept pending, and a question is asked only
// about a change there is.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "formatswitch.h"
#include "modaldialog.h"
#include "modules/trips/ui/driverfrm.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/vehiclecommands.h"
#include "vehicletoreopen.h"

namespace {
struct LocaleKept {
    FormatSettings before = formatSettings();
    ~LocaleKept() { formatSettings() = before; }
};

QStringList namesIn(const QString &db) {
    Workspace read;
    DriverDatabase::load(read.grid(Module::Drivers), db);
    QStringList names;
    for (int r = 0; r < read.grid(Module::Drivers).rows(); ++r)
        names << read.grid(Module::Drivers).cell(r, DriverCol::Name);
    return names;
}
// Golf saved from `w` with Ann, whose private phone the window then
// changes to 555 while another user (bob, saving Polo) sets her office
// phone to 777 in the database.
void editWhileAnotherUserSaves(const TempProgramFolder &folder, ScriptedPrompter &prompts,
                               Tmainfrm &w) {
    GridModel &drivers = w.workspace().grid(Module::Drivers);
    drivers.setCell(drivers.addRow(), DriverCol::Name, "Ann");
    w.workspace().grid(Module::Fuel).setCell(w.workspace().grid(Module::Fuel).addRow(), 1, "1000");
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(w.savebtnClick());
    drivers.setCell(0, DriverCol::PhonePrivate, "555");
    Workspace o;
    VehicleFiles of(o, "bob");
    o.grid(Module::Drivers).setCell(0, DriverCol::PhoneOfficial, "777");
    o.grid(Module::Fuel).setCell(o.grid(Module::Fuel).addRow(), 1, "2000");
    prompts.answerFile(folder.file("Polo"));
    ASSERT_TRUE(of.save());
    of.releaseLock();
}
} // namespace

// The window reads the drivers before its start applies the settings' date
// order. When the reopen of the last vehicle then fails (its fuel file was
// replaced by a picture), the drivers shown must still read in that order,
// and a driver edit saved then must keep every date.
TEST(DriversWaysIn, AStartWhoseReopenFailsShowsAndSavesTheDriversInTheSettingsOrder) {
    LocaleKept kept;
    const FormatSettings gb = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    settingsIni().writeString(Key::DateFormat, "mm/dd/yyyy");
    settingsIni().writeString(Key::DateSeparator, "/");
    const auto start = [&] {
        formatSettings() = gb;
        return std::make_unique<Tmainfrm>();
    };
    const QDate expiry(2029, 8, 3), birth(1990, 2, 7);
    ASSERT_NO_FATAL_FAILURE(saveVehicleToReopen(
        folder, prompts,
        [&](Workspace &ws) {
            GridModel &drivers = ws.grid(Module::Drivers);
            const int row = drivers.addRow();
            drivers.setCell(row, DriverCol::Name, "Ann");
            drivers.setCell(row, DriverCol::DocumentExpiration, formatSettings().formatDate(expiry));
            drivers.setCell(row, DriverCol::DateOfBirth, formatSettings().formatDate(birth));
        },
        start));
    folder.write("Golf.fqf", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));

    auto w = start();
    ASSERT_FALSE(w->workspace().isOpen());
    GridModel &shown = w->workspace().grid(Module::Drivers);
    ASSERT_EQ(shown.rows(), 1);
    EXPECT_EQ(formatSettings().parseDate(shown.cell(0, DriverCol::DocumentExpiration)), expiry)
        << shown.cell(0, DriverCol::DocumentExpiration).toStdString();
    EXPECT_EQ(formatSettings().parseDate(shown.cell(0, DriverCol::DateOfBirth)), birth)
        << shown.cell(0, DriverCol::DateOfBirth).toStdString();

    shown.setCell(0, DriverCol::PhonePrivate, "0171 555");
    prompts.answerFile(folder.file("Polo"));
    ASSERT_TRUE(w->savebtnClick());
    Workspace stored;
    ASSERT_TRUE(DriverDatabase::load(stored.grid(Module::Drivers), folder.file("driver.fqd")));
    const GridModel &db = stored.grid(Module::Drivers);
    EXPECT_EQ(db.cell(0, DriverCol::PhonePrivate), "0171 555");
    EXPECT_EQ(formatSettings().parseDate(db.cell(0, DriverCol::DocumentExpiration)), expiry);
    EXPECT_EQ(formatSettings().parseDate(db.cell(0, DriverCol::DateOfBirth)), birth);
    w->exitbtnClick();
}

// With no vehicle open, a driver edit dropped at a switch of the database
// leaves nothing to save: the next open asks no "Save changes?" about a
// vehicle that holds nothing, and nothing is written.
TEST(DriversWaysIn, AnEditDroppedAtASwitchWithNoVehicleOpenLeavesNothingToSave) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    settingsIni().writeBool(Key::NetworkMode, true);
    QDir(folder.path()).mkpath("other");
    const QString other = folder.file("other/driver.fqd");
    {
        Workspace w;
        w.grid(Module::Drivers).setCell(w.grid(Module::Drivers).addRow(), DriverCol::Name, "Carl");
        FileSetWriter writer;
        DriverDatabase::stage(writer, w.grid(Module::Drivers), other, nullptr);
        writer.commit();
    }
    {
        // A vehicle to open, with Ann in the database of the program folder.
        Workspace w;
        VehicleFiles f(w, "alice");
        w.grid(Module::Drivers).setCell(w.grid(Module::Drivers).addRow(), DriverCol::Name, "Ann");
        w.grid(Module::Fuel).setCell(w.grid(Module::Fuel).addRow(), 1, "1000");
        prompts.answerFile(folder.file("Golf"));
        ASSERT_TRUE(f.save());
        f.releaseLock();
    }
    Tmainfrm w;
    ASSERT_FALSE(w.workspace().isOpen());
    GridModel &drivers = w.workspace().grid(Module::Drivers);
    ASSERT_EQ(drivers.rows(), 1);
    drivers.setCell(0, DriverCol::PhonePrivate, "555");

    const qsizetype boxes = prompts.texts().size();
    prompts.answerFile(other).answer(Prompter::No);
    auto *define = w.findChild<QAction *>(QStringLiteral("DefineDriverDatabase1"));
    ASSERT_NE(define, nullptr);
    define->trigger();
    EXPECT_EQ(prompts.texts().mid(boxes),
              (QStringList{"Define Driver Database",
                           VehicleFiles::driverEditsBeforeSwitchQuestion() + "\n" +
                               folder.file("driver.fqd")}));
    ASSERT_EQ(drivers.rows(), 1);
    EXPECT_EQ(drivers.cell(0, DriverCol::Name), "Carl");

    // Nothing typed is left: the open asks nothing and shows Golf.
    prompts.answerFile(folder.file("Golf.fqf"));
    w.openfilebtnClick();
    EXPECT_EQ(prompts.texts().mid(boxes + 2), QStringList{"Open File"});
    EXPECT_TRUE(w.workspace().isOpen());
    EXPECT_EQ(namesIn(other), QStringList{"Carl"});
    EXPECT_EQ(namesIn(folder.file("driver.fqd")), QStringList{"Ann"});
    w.exitbtnClick();
}

// Network mode switched off in the settings dialog with a vehicle open and a
// driver edited: Yes saves the edit into the database it was read from, No
// drops it, Cancel keeps it shown and pending. Whichever, the next save asks
// nothing about another user, and no database gets the other's list.
TEST(DriversWaysIn, NetworkModeSwitchedOffInTheSettingsDialogWithADriverEdited) {
    for (const Prompter::Button answer : {Prompter::Yes, Prompter::No, Prompter::Cancel}) {
        SCOPED_TRACE(answer == Prompter::Yes ? "Yes" : answer == Prompter::No ? "No" : "Cancel");
        TempProgramFolder folder;
        ScriptedPrompter prompts;
        QDir(folder.path()).mkpath("other");
        const QString local = folder.file("driver.fqd"), other = folder.file("other/driver.fqd");
        for (const auto &[db, name] : {std::pair{local, "Pia"}, std::pair{other, "Carl"}}) {
            Workspace w;
            w.grid(Module::Drivers).setCell(w.grid(Module::Drivers).addRow(), DriverCol::Name, name);
            FileSetWriter writer;
            DriverDatabase::stage(writer, w.grid(Module::Drivers), db, nullptr);
            writer.commit();
        }
        settingsIni().writeBool(Key::NetworkMode, true);
        settingsIni().writeString(Key::DriverDatabasePath, other);
        Tmainfrm w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        GridModel &drivers = w.workspace().grid(Module::Drivers);
        ASSERT_EQ(drivers.cell(0, DriverCol::Name), "Carl");
        w.workspace().grid(Module::Fuel).setCell(w.workspace().grid(Module::Fuel).addRow(), 1, "1000");
        prompts.answerFile(folder.file("Golf"));
        ASSERT_TRUE(w.savebtnClick());
        drivers.setCell(0, DriverCol::PhonePrivate, "555");

        const qsizetype boxes = prompts.texts().size();
        prompts.answer(answer);
        withModalDialog<Tsetfrm>(
            [&w] { w.findChild<QAction *>(QStringLiteral("Settings1"))->trigger(); },
            [&](Tsetfrm &d) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
                for (int i = 0; i < d.setpages->count(); ++i)
                    if (d.setpages->widget(i)->isAncestorOf(d.ch[11]))
                        d.setpages->setCurrentIndex(i);
                ASSERT_TRUE(d.ch[11]->isChecked());
                ASSERT_TRUE(d.ch[11]->isVisible());
                d.ch[11]->click();
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
                if (d.isVisible())
                    d.reject();
            });
        EXPECT_FALSE(settingsIni().readBool(Key::NetworkMode));
        EXPECT_EQ(prompts.texts().mid(boxes),
                  QStringList{VehicleFiles::driverEditsBeforeSwitchQuestion() + "\n" + other});
        EXPECT_EQ(namesIn(other), QStringList{"Carl"});
        if (answer == Prompter::Cancel) {
            EXPECT_EQ(drivers.cell(0, DriverCol::PhonePrivate), "555");
            EXPECT_TRUE(w.workspace().changed());
        } else {
            EXPECT_EQ(drivers.cell(0, DriverCol::Name), "Pia");
            EXPECT_EQ(w.vehicleCommands().files()->driversFile(), local);
        }
        Workspace read;
        DriverDatabase::load(read.grid(Module::Drivers), other);
        EXPECT_EQ(read.grid(Module::Drivers).cell(0, DriverCol::PhonePrivate),
                  answer == Prompter::Yes ? "555" : "");

        // The next edit and save go where the drivers shown were read, unasked.
        drivers.setCell(0, DriverCol::PhoneOfficial, "777");
        ASSERT_TRUE(w.savebtnClick());
        EXPECT_EQ(prompts.texts().mid(boxes + 1), QStringList());
        EXPECT_EQ(namesIn(local), QStringList{"Pia"});
        Workspace after;
        DriverDatabase::load(after.grid(Module::Drivers), answer == Prompter::Cancel ? other : local);
        EXPECT_EQ(after.grid(Module::Drivers).cell(0, DriverCol::PhoneOfficial), "777");
        EXPECT_FALSE(w.workspace().changed());
        EXPECT_TRUE(prompts.scriptDone());
        w.exitbtnClick();
    }
}

// A driver database this account may not write, without the record of its
// formats: a change of the formats in the settings dialog is not refused,
// writes nothing beside the database, and its dates read right afterwards,
// in the window and at the next start.
TEST(DriversWaysIn, ANewDateOrderOverAReadOnlyDatabaseWithoutItsRecord) {
    LocaleKept kept;
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    QDir(folder.path()).mkpath("shared");
    const QString db = folder.file("shared/driver.fqd");
    const QDate expiry(2029, 8, 3);
    {
        Workspace w;
        GridModel &g = w.grid(Module::Drivers);
        const int row = g.addRow();
        g.setCell(row, DriverCol::Name, "Ann");
        g.setCell(row, DriverCol::DocumentExpiration, formatSettings().formatDate(expiry));
        FileSetWriter writer;
        DriverDatabase::stage(writer, g, db, nullptr);
        writer.commit();
    }
    QFile::remove(DriverDatabase::recordFile(db));
    settingsIni().writeBool(Key::NetworkMode, true);
    settingsIni().writeString(Key::DriverDatabasePath, db);
    const auto listing = [&] {
        QStringList out;
        for (const QFileInfo &f : QDir(folder.file("shared")).entryInfoList(QDir::Files))
            out << f.fileName() + ":" + QString::number(f.size()) + ":" +
                       QString::number(f.lastModified().toMSecsSinceEpoch());
        return out;
    };
    UnwritableFolder readOnly(folder.file("shared"));
    if (!readOnly.ok())
        GTEST_SKIP() << "this machine cannot make a folder refuse writes";
    const QStringList before = listing();
    {
        auto w = std::make_unique<Tmainfrm>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        GridModel &shown = w->workspace().grid(Module::Drivers);
        ASSERT_EQ(shown.rows(), 1);
        EXPECT_EQ(formatSettings().parseDate(shown.cell(0, DriverCol::DocumentExpiration)), expiry);
        switchFormatsInTheDialog(*w, ",", "/", "mm/dd/yyyy");
        EXPECT_EQ(formatSettings().parseDate(shown.cell(0, DriverCol::DocumentExpiration)), expiry)
            << shown.cell(0, DriverCol::DocumentExpiration).toStdString();
        EXPECT_FALSE(w->workspace().changed());
        w->exitbtnClick();
    }
    EXPECT_EQ(listing(), before);
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("en_GB")));
    auto w = std::make_unique<Tmainfrm>();
    GridModel &shown = w->workspace().grid(Module::Drivers);
    ASSERT_EQ(shown.rows(), 1);
    EXPECT_EQ(formatSettings().shortDateFormat(), "mm/dd/yyyy");
    EXPECT_EQ(formatSettings().parseDate(shown.cell(0, DriverCol::DocumentExpiration)), expiry)
        << shown.cell(0, DriverCol::DocumentExpiration).toStdString();
    w->exitbtnClick();
    EXPECT_EQ(listing(), before);
}

// No to replacing the drivers another user saved meanwhile keeps the edit
// pending: the window stays changed and closing it asks "Save changes?".
TEST(DriversWaysIn, NoToReplacingAnotherUsersDriversKeepsTheEditPendingUntilExit) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    auto w = std::make_unique<Tmainfrm>();
    ASSERT_NO_FATAL_FAILURE(editWhileAnotherUserSaves(folder, prompts, *w));
    const qsizetype boxes = prompts.texts().size();
    prompts.answer(Prompter::No);
    w->savebtnClick();
    EXPECT_EQ(prompts.texts().mid(boxes), QStringList{VehicleFiles::driversChangedQuestion()});
    EXPECT_TRUE(w->workspace().changed());
    Workspace read;
    DriverDatabase::load(read.grid(Module::Drivers), folder.file("driver.fqd"));
    EXPECT_EQ(read.grid(Module::Drivers).cell(0, DriverCol::PhoneOfficial), "777");
    EXPECT_EQ(read.grid(Module::Drivers).cell(0, DriverCol::PhonePrivate), "");

    prompts.answer(Prompter::No);
    w->exitbtnClick();
    EXPECT_EQ(prompts.texts().mid(boxes + 1), QStringList{mes(0)});
    EXPECT_TRUE(prompts.scriptDone());
}

// Drivers typed while the database could not be reached (its share not
// mounted at the start), the share then back: the settings dialog's OK
// asks before it shows the database, as every switch does. Cancel keeps
// the typed drivers shown; No drops them for the database's own.
TEST(DriversWaysIn, TheSettingsDialogsOkAsksBeforeDriversTypedOverAnUnreadDatabaseGo) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    const QString db = folder.file("share/driver.fqd");
    settingsIni().writeBool(Key::NetworkMode, true);
    settingsIni().writeString(Key::DriverDatabasePath, db);
    Tmainfrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(prompts.texts().last().startsWith(VehicleFiles::driversUnreachableText() + "\n" + db))
        << prompts.texts().last().toStdString();
    GridModel &drivers = w.workspace().grid(Module::Drivers);
    ASSERT_EQ(drivers.rows(), 0);
    drivers.setCell(drivers.addRow(), DriverCol::Name, "Bea");

    QDir(folder.path()).mkpath("share");
    {
        Workspace other;
        other.grid(Module::Drivers).setCell(other.grid(Module::Drivers).addRow(), DriverCol::Name,
                                            "Ann");
        FileSetWriter writer;
        DriverDatabase::stage(writer, other.grid(Module::Drivers), db, nullptr);
        writer.commit();
    }
    const auto pressOk = [&w] {
        withModalDialog<Tsetfrm>(
            [&w] { w.findChild<QAction *>(QStringLiteral("Settings1"))->trigger(); },
            [&](Tsetfrm &d) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
                QTest::mouseClick(d.okbtn, Qt::LeftButton);
                if (d.isVisible())
                    d.reject();
            });
    };
    const QString asked = VehicleFiles::driverEditsBeforeSwitchQuestion() + "\n" + db;
    qsizetype boxes = prompts.texts().size();
    prompts.answer(Prompter::Cancel);
    pressOk();
    EXPECT_EQ(prompts.texts().mid(boxes), QStringList{asked});
    ASSERT_EQ(drivers.rows(), 1);
    EXPECT_EQ(drivers.cell(0, DriverCol::Name), "Bea");

    boxes = prompts.texts().size();
    prompts.answer(Prompter::No);
    pressOk();
    EXPECT_EQ(prompts.texts().mid(boxes), QStringList{asked});
    ASSERT_EQ(drivers.rows(), 1);
    EXPECT_EQ(drivers.cell(0, DriverCol::Name), "Ann");
    EXPECT_EQ(namesIn(db), QStringList{"Ann"});
    EXPECT_TRUE(prompts.scriptDone());
    w.exitbtnClick();
}

// Closing the window: Yes to "Save changes?", then No to replacing the
// drivers another user saved meanwhile, keeps the window and the edit;
// only No to "Save changes?" closes it without them.
TEST(DriversWaysIn, ExitAfterYesThenNoKeepsTheWindowAndTheEdit) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    auto w = std::make_unique<Tmainfrm>();
    GridModel &drivers = w->workspace().grid(Module::Drivers);
    ASSERT_NO_FATAL_FAILURE(editWhileAnotherUserSaves(folder, prompts, *w));
    const qsizetype boxes = prompts.texts().size();
    prompts.answer(Prompter::Yes).answer(Prompter::No);
    w->exitbtnClick();
    EXPECT_EQ(prompts.texts().mid(boxes),
              (QStringList{mes(0), VehicleFiles::driversChangedQuestion(),
                           VehicleFiles::driverEditsKeptText() + "\n" +
                               folder.file("driver.fqd")}));
    EXPECT_TRUE(w->workspace().isOpen());
    EXPECT_EQ(drivers.cell(0, DriverCol::PhonePrivate), "555");

    prompts.answer(Prompter::No);
    w->exitbtnClick();
    EXPECT_EQ(prompts.texts().mid(boxes + 3), QStringList{mes(0)});
    EXPECT_TRUE(prompts.scriptDone());
}

// The database lies on a share that is not mounted: its mount point is an
// empty folder. The start says the database cannot be reached; a driver
// added through the driver dialog then is not written as the drivers'
// names the trip and document dialogs offer, since that list was not read,
// and nothing is made at the mount point.
TEST(DriversWaysIn, ADriverAddedOverAnUnmountedShareLeavesTheNameListAsItWas) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QDir(folder.path()).mkpath("share");
    const QString db = folder.file("share/driver.fqd");
    settingsIni().writeBool(Key::NetworkMode, true);
    settingsIni().writeString(Key::DriverDatabasePath, db);
    {
        Workspace o;
        VehicleFiles of(o, "alice");
        o.grid(Module::Drivers).setCell(o.grid(Module::Drivers).addRow(), DriverCol::Name, "Ann");
        o.grid(Module::Fuel).setCell(o.grid(Module::Fuel).addRow(), 1, "1000");
        prompts.answerFile(folder.file("Golf"));
        ASSERT_TRUE(of.save());
        of.releaseLock();
    }
    folder.write("driver.dat", "Ann\r\n");
    ASSERT_TRUE(QDir(folder.path()).rename("share", "mounted"));
    QDir(folder.path()).mkpath("share");
    Tmainfrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    prompts.answerFile(folder.file("Golf.fqf"));
    w.openfilebtnClick();
    ASSERT_TRUE(w.workspace().isOpen());
    EXPECT_EQ(prompts.texts().last(), VehicleFiles::driversUnreachableText() + "\n" + db +
                                          "\nThe file \"" + db + "\" is missing.");
    auto *add = w.findChild<QAbstractButton *>(QStringLiteral("adddriverbtn"));
    ASSERT_NE(add, nullptr);
    withModalDialog<Tdriverfrm>([add] { add->click(); },
                                [](Tdriverfrm &d) {
                                    QTest::keyClicks(d.drivername, "Bea");
                                    QTest::mouseClick(d.okbtn, Qt::LeftButton);
                                });
    GridModel &drivers = w.workspace().grid(Module::Drivers);
    ASSERT_EQ(drivers.rows(), 1);
    EXPECT_EQ(drivers.cell(0, DriverCol::Name), "Bea");
    EXPECT_EQ(folder.read("driver.dat"), "Ann\r\n");
    EXPECT_EQ(QDir(folder.file("share"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    prompts.answer(Prompter::No);
    w.exitbtnClick();
    EXPECT_TRUE(prompts.scriptDone());
}
