/*
 * Builds the File > Backups submenu, with an internal branch (create, open folder) and an external
 * branch (create, open folder, define folder), and runs the backups behind it. Every action
 * handler runs its work inside HandlerTrace under a main-window label. Both kinds of backup go
 * through runBackup, which hands the chosen backup function the current fuel file, today's date
 * and a progress callback. The submenu starts disabled, and nothing here enables it, so the code
 * that owns the menu must do so.
 */
#include "storage/ui/backupmenu.h"

#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QProgressDialog>
#include <memory>

#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "platform/platform.h"
#include "storage/backup.h"

namespace {
// Opens the folder on the desktop only when Backup::usableFolder accepts it; otherwise it shows an
// error from the message table instead.
void openFolder(const QString &folder) {
    if (Backup::usableFolder(folder))
        platform::openWithDesktop(folder);
    else
        prompter().error(mes(50));
}
} // namespace

BackupMenu::BackupMenu(QMenu *fileMenu, QAction *before, std::function<QString()> fuelFile,
                       QWidget *window)
    : QObject(window), fuelFile_(std::move(fuelFile)), window_(window) {
    auto menu = [fileMenu, before](QMenu *parent, const char *name, const char *title) {
        auto *m = new QMenu(QString::fromLatin1(title), parent);
        // Only a submenu placed straight into fileMenu goes before `before`; nested submenus are
        // appended at the end of their parent menu.
        parent->insertMenu(parent == fileMenu ? before : nullptr, m);
        m->setObjectName(QLatin1String(name));
        // The name goes on the menu and on its action alike, so either one can be looked up by
        // object name.
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    auto item = [this](QMenu *parent, const char *name, const char *caption,
                       void (BackupMenu::*handler)()) {
        QAction *a = parent->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Backups1 = menu(fileMenu, "Backups1", "Backups");
    Internal1 = menu(Backups1, "Internal1", "Internal (automatic)");
    Backup1 = item(Internal1, "Backup1", "Create Backup", &BackupMenu::Backup1Click);
    OpenBackupFolder1 = item(Internal1, "OpenBackupFolder1", "Open Backup Folder",
                             &BackupMenu::OpenBackupFolder1Click);
    External1 = menu(Backups1, "External1", "External (manual)");
    CreateBackup1 =
        item(External1, "CreateBackup1", "Create Backup", &BackupMenu::CreateBackup1Click);
    OpenBackupFolder2 = item(External1, "OpenBackupFolder2", "Open Backup Folder",
                             &BackupMenu::OpenBackupFolder2Click);
    DefineBackupFolder1 = item(External1, "DefineBackupFolder1", "Define Backup Folder",
                               &BackupMenu::DefineBackupFolder1Click);
    Backups1->menuAction()->setEnabled(false);
}

void BackupMenu::runBackup(BackupFn backup) {
    // Shown only when the archive takes a while to write.
    std::unique_ptr<QProgressDialog> progress;
    // The dialog is made on the first report, so a backup that reports nothing never creates one.
    // It is modal to window_, shows only if the work looks set to last past 500 ms, and is
    // destroyed with `progress` when runBackup returns.
    auto report = [this, &progress](double done) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(
                QStringLiteral("Writing the backup archive ..."), QString(), 0, 1000, window_);
            progress->setObjectName(QStringLiteral("backupprogress"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(500);
            progress->setAutoClose(true);
        }
        // The fraction of work done maps onto the 0..1000 range: 0.25 becomes 250, and 1.0 reaches
        // the maximum, where autoClose hides the dialog.
        progress->setValue(int(done * 1000));
    };
    backup(fuelFile_(), QDate::currentDate(), report);
}

void BackupMenu::makeInternalBackup() {
    // The leading :: picks the free backup function, not this class's member of the same name.
    runBackup(&::MakeBackupZip);
}

void BackupMenu::MakeBackupZip() {
    HandlerTrace(mainfrmLabel("MakeBackupZip"), [this] { makeInternalBackup(); });
}

void BackupMenu::MakeExternalBackupZip() {
    HandlerTrace(mainfrmLabel("MakeExternalBackupZip"),
                 [this] { runBackup(&::MakeExternalBackupZip); });
}

void BackupMenu::Backup1Click() {
    HandlerTrace(mainfrmLabel("Backup1Click"), [this] { MakeBackupZip(); });
}

void BackupMenu::OpenBackupFolder1Click() {
    HandlerTrace(mainfrmLabel("OpenBackupFolder1Click"),
                 [] { openFolder(Backup::internalFolder()); });
}

void BackupMenu::CreateBackup1Click() {
    HandlerTrace(mainfrmLabel("CreateBackup1Click"), [this] {
        // The external backup checks its folder first and reports an error instead of writing; the
        // internal one makes no such check here.
        if (Backup::usableFolder(Backup::externalFolder()))
            MakeExternalBackupZip();
        else
            prompter().error(mes(50));
    });
}

void BackupMenu::OpenBackupFolder2Click() {
    HandlerTrace(mainfrmLabel("OpenBackupFolder2Click"),
                 [] { openFolder(Backup::externalFolder()); });
}

void BackupMenu::DefineBackupFolder1Click() {
    HandlerTrace(mainfrmLabel("DefineBackupFolder1Click"), [] {
        // Only a folder chosen now is stored: a cancelled chooser changes nothing.
        const QString chosen =
            prompter().folderName(QStringLiteral("Define Backup Folder"), Backup::externalFolder());
        if (Backup::usableFolder(chosen))
            settingsIni().writeString(Key::ExternalBackupFolder, chosen);
    });
}
