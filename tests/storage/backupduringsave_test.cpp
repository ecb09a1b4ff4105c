#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

#include "filewritechecks.h"
#include "storage/backup.h"
#include "storage/filesetwriter.h"
#include "testsupport.h"
#include "zipreadback.h"

namespace {

const QStringList moduleFiles = {"car.fqf", "car.fqm", "car.fqv", "car.fqe",
                                 "car.fqt", "car.fqp", "car.fqa", "car.fqr"};

// The vehicle's module files saved as one set, each holding `save`.
void saveVehicle(const TempProgramFolder &folder, const QByteArray &save) {
    FileSetWriter writer;
    QStringList targets;
    for (const QString &f : moduleFiles)
        targets << folder.file("cars/" + f);
    writer.setJournal(folder.file("cars/.car.journal"), targets);
    for (const QString &t : targets)
        writer.addBytes(save, t);
    writer.commit();
}

// Which saves the archive's module entries hold.
QStringList savesIn(const QString &archive) {
    QStringList saves;
    for (const zipreadback::Entry &e : zipreadback::readArchive(archive).entries)
        if (moduleFiles.contains(e.name) && !saves.contains(QString::fromUtf8(e.bytes)))
            saves << QString::fromUtf8(e.bytes);
    return saves;
}

} // namespace

// A backup made while another process saves the vehicle reads the set only
// once that save has ended: every entry is of one save. One whose wait runs
// out makes no archive and says why.
TEST(BackupDuringASave, EachArchiveHoldsOneSavesSet) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    folder.write("driver.fqd", "drivers");
    ASSERT_TRUE(QDir().mkpath(folder.file("cars")));
    saveVehicle(folder, "first");
    const QString fuel = folder.file("cars/car.fqf");
    const QDate day(2025, 1, 1);
    {
        StalledSaver saver([&] { saveVehicle(folder, "second"); });
        FileSetWriter::setWaitHookForTest([&] { saver.goOn(); });
        const QString archive = MakeBackupZip(fuel, day);
        FileSetWriter::setWaitHookForTest({});
        EXPECT_TRUE(saver.ended());
        ASSERT_FALSE(archive.isEmpty());
        EXPECT_EQ(savesIn(archive), QStringList{"second"});
        ASSERT_TRUE(QFile::remove(archive));
    }
    StalledSaver saver([&] { saveVehicle(folder, "third"); });
    FileSetWriter::setLockWaitForTest(0);
    EXPECT_TRUE(thrown([&] { MakeBackupZip(fuel, day); })
                    .contains("car is being saved by another program; try again"));
    EXPECT_FALSE(QDir(folder.file("backup")).exists("Fendelquist_backup_car_2025_1_1.zip"));
    saver.goOn();
    EXPECT_TRUE(saver.ended());
}
