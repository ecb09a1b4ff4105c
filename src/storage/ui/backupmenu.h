#pragma once
// File > Backups: the internal (automatic) and external (manual) backups of
// the open vehicle, opening their folders and choosing the external one.
// Long backups show their progress.
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

class BackupMenu : public QObject {
    Q_OBJECT
public:
    // Puts the menu `Backups1` into `fileMenu` before `before` (null: at the
    // end); `fuelFile` gives the open vehicle's fuel file (empty when none).
    // The menu starts disabled.
    BackupMenu(QMenu *fileMenu, QAction *before, std::function<QString()> fuelFile,
               QWidget *window);

    QMenu *menu() const { return Backups1; }

    // The backups, each in its own handler wrapper.
    void MakeBackupZip();
    void MakeExternalBackupZip();
    // The internal backup with its progress, for a caller that wraps it.
    void makeInternalBackup();

    // Menu handlers.
    void Backup1Click();
    void OpenBackupFolder1Click();
    void CreateBackup1Click();
    void OpenBackupFolder2Click();
    void DefineBackupFolder1Click();

    QMenu *Backups1 = nullptr;
    QMenu *Internal1 = nullptr;
    QMenu *External1 = nullptr;
    QAction *Backup1 = nullptr;
    QAction *OpenBackupFolder1 = nullptr;
    QAction *CreateBackup1 = nullptr;
    QAction *OpenBackupFolder2 = nullptr;
    QAction *DefineBackupFolder1 = nullptr;

private:
    using BackupFn = QString (*)(const QString &, const QDate &,
                                 const std::function<void(double)> &);
    void runBackup(BackupFn backup);

    std::function<QString()> fuelFile_;
    QWidget *window_;
};
