// The drivers grid after an open that failed on the copy of the drivers kept
// beside a vehicle: it still shows the shared database, read whole, so a
// driver edit typed then is saved into it or said not to be, never dropped
// unseen.
#include <QDir>
#include <gtest/gtest.h>

#include "base/settingsini.h"
#include "storage/driverdatabase.h"
#include "storage/vehiclefiles.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/workspace.h"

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
    const bool written = stored.grid(Module::Drivers).cell(0, DriverCol::PhonePrivate) == "555";
    // Written, or else said and still pending.
    EXPECT_TRUE(written || (prompts.texts().size() > boxes + 1 && ws.changed()))
        << "the edit was neither saved nor kept: " << prompts.texts().mid(boxes).join(" | ").toStdString();
}
