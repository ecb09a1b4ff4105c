// File > Backups driven through the main window, with the folder chooser
// answered from a script.
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/mainfrm.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "storage/backup.h"
#include "testsupport.h"

namespace {

struct BackupMenuTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    std::unique_ptr<Tmainfrm> w;

    void SetUp() override {
        folder.write("cars/Golf.fqf", QByteArray());
        folder.write("cars/Golf.fqm", QByteArray());
        w = std::make_unique<Tmainfrm>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    QAction *item(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    QAction *backups() const { return item("Backups1"); }

    // A menu item as the user picks it: only while it and its menus are enabled.
    void pick(const char *name) {
        QAction *a = item(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(backups()->isEnabled()) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }

    QString archiveIn(const QString &sub) const {
        return folder.file(sub + "/" + Backup::archiveName("Golf", QDate::currentDate()));
    }
    void open() { w->MostRecentFiles1MenuClick(folder.file("cars/Golf.fqf")); }
};

TEST_F(BackupMenuTest, InternalAndExternalBackupsWithAChosenFolder) {
    EXPECT_FALSE(backups()->isEnabled());
    open();
    EXPECT_TRUE(backups()->isEnabled());

    pick("Backup1");
    EXPECT_TRUE(QFileInfo(archiveIn("backup")).isFile());
    EXPECT_TRUE(prompts.texts().isEmpty()); // silent unless asked otherwise

    // No external folder yet.
    pick("CreateBackup1");
    pick("OpenBackupFolder2");
    EXPECT_EQ(prompts.texts(), QStringList({mes(50), mes(50)}));

    // A cancelled chooser stores nothing; a chosen folder is stored.
    QDir().mkpath(folder.file("usb"));
    prompts.answerFile(QString());
    pick("DefineBackupFolder1");
    EXPECT_FALSE(settingsIni().valueExists(Key::ExternalBackupFolder));
    prompts.answerFile(folder.file("usb"));
    pick("DefineBackupFolder1");
    EXPECT_EQ(settingsIni().readString(Key::ExternalBackupFolder), folder.file("usb"));

    pick("CreateBackup1");
    EXPECT_TRUE(QFileInfo(archiveIn("usb")).isFile());
    EXPECT_EQ(prompts.texts().last(),
              mes(27) + " > " + QDir::toNativeSeparators(archiveIn("usb")));
    EXPECT_TRUE(prompts.scriptDone());

    w->newfilebtnClick();
    EXPECT_FALSE(backups()->isEnabled());
}

TEST_F(BackupMenuTest, TheDailyBackupRunsOnceADayOnOpening) {
    open();
    w->newfilebtnClick();
    EXPECT_FALSE(QFileInfo::exists(archiveIn("backup"))); // AutoBackup is off by default

    settingsIni().writeBool(Key::AutoBackup, true);
    open();
    ASSERT_TRUE(QFileInfo(archiveIn("backup")).isFile());
    // The second open of the day leaves the archive alone, even with a file gone.
    const QByteArray first = folder.read("backup/" + QFileInfo(archiveIn("backup")).fileName());
    QFile::remove(folder.file("cars/Golf.fqm"));
    w->newfilebtnClick();
    open();
    EXPECT_EQ(folder.read("backup/" + QFileInfo(archiveIn("backup")).fileName()), first);
}

TEST_F(BackupMenuTest, TheInternalFolderMustExistToBeOpened) {
    open();
    pick("OpenBackupFolder1");
    EXPECT_EQ(prompts.texts(), QStringList({mes(50)}));
}

} // namespace
