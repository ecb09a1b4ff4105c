// The drivers shown by the main window after the ways in that do not end in
// an open vehicle: a start whose reopen of the last vehicle fails, a switch
// of the driver database with no vehicle open. What is shown is what the
// database holds, in the formats in force, and a question is asked only
// about a change there is.
#include <QAction>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"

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
    {
        auto w = start();
        GridModel &drivers = w->workspace().grid(Module::Drivers);
        const int row = drivers.addRow();
        drivers.setCell(row, DriverCol::Name, "Ann");
        drivers.setCell(row, DriverCol::DocumentExpiration, formatSettings().formatDate(expiry));
        drivers.setCell(row, DriverCol::DateOfBirth, formatSettings().formatDate(birth));
        GridModel &fuel = w->workspace().grid(Module::Fuel);
        fuel.setCell(fuel.addRow(), 1, QStringLiteral("1000"));
        prompts.answerFile(folder.file("Golf"));
        ASSERT_TRUE(w->savebtnClick());
        w->exitbtnClick();
    }
    settingsIni().writeBool(Key::OpenLastUsedFile, true);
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
