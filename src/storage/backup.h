#pragma once
// ZIP backups of the open vehicle: one archive per vehicle name and day, in
// the folder "backup" beside the program (internal) or in the folder the
// user chose (external). The archive holds each existing file of the set
// under its bare name (see entryNames), deflated, with its time and permissions, and records
// the folder its files came from in its comment. After the files come the
// records of the formats they were written in, so that the files read the
// same wherever they are unpacked: the vehicle's settings file and the
// drivers' record file.
//
// An archive is written to a temporary file beside it that replaces the old
// one only when complete and on the disk, so a failure leaves the day's
// archive as it was. Entries are deflated at zlib's default level: the
// highest takes five times as long for a few per cent fewer bytes.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Backup {

inline constexpr int CompressionLevel = 6;

// "Fendelquist_backup_<vehicle>_<year>_<month>_<day>.zip", the numbers
// without leading zeros.
QString archiveName(const QString &vehicleName, const QDate &day);
// The folder "backup" beside the program.
QString internalFolder();
QString internalArchive(const QString &vehicleName, const QDate &day);
// The automatic backup of the day is due: no archive of that name exists.
bool dailyBackupDue(const QString &vehicleName, const QDate &day);

// [Settings] ExternalBackupFolder, as the user set it.
QString externalFolder();
// Whether a backup may go into `folder`: it is set and names an existing
// folder. An empty setting must not write into whatever the current folder
// happens to be.
bool usableFolder(const QString &folder);

// The files of the vehicle whose fuel file is `fuelFile` that exist, in
// archive order: the fuel file, maintenance, vehicle data, events, trips,
// the driver database, parts, payments, tyres, indicators, the vehicle-data
// items, the notes, and the copy of the drivers kept beside the vehicle with
// its record. A copy (or record) that cannot be read is left out:
// `leftOut` receives its path and why.
QStringList archiveFiles(const QString &fuelFile, QStringList *leftOut = nullptr);
// Said after a backup that left such a file out; the archive, then each
// file left out with why, follow.
inline QString leftOutText() {
    return QStringLiteral("The backup was made without the copy of the drivers kept beside the "
                          "vehicle, which cannot be read:");
}

// The records of formats that follow the files, as the archive holds them:
// the vehicle's settings file and, with the driver database, its record
// file, each with a record added where the file on disk holds none (the
// formats its data reads in now) and the vehicle's without the lock (a copy
// is open nowhere). Throws FqException when one cannot be read.
struct RecordEntry {
    QString file; // the file it stands for
    QByteArray bytes;
};
std::vector<RecordEntry> recordEntries(const QString &fuelFile);

// The name each of `files` (archiveFiles, then the files the record entries
// stand for) takes in the archive: its bare name, except that the driver
// database and its record file go into a folder of their own ("drivers/")
// when a file of the vehicle bears one of their names (a vehicle named
// "driver.fqd" has the settings file "driver.fqd.ini"). No vehicle name
// thus makes two entries of one name, and unpacked, every file sits beside
// those it sat beside.
QStringList entryNames(const QStringList &files);

// The comment of an archive: the folder its files came from.
QString sourceComment(const QString &fuelFile);

// Called while the archive is written with the share done, 0 to 1.
using Progress = std::function<void(double)>;

} // namespace Backup

// The internal backup of the vehicle whose fuel file is `fuelFile` (empty:
// no vehicle, nothing happens), dated `today`. Returns the archive written,
// empty when none was. Throws FqException when the folder or the archive
// cannot be made; the old archive then stays whole.
QString MakeBackupZip(const QString &fuelFile, const QDate &today,
                      const Backup::Progress &progress = {});
// The same into [Settings] ExternalBackupFolder; always reports completion.
QString MakeExternalBackupZip(const QString &fuelFile, const QDate &today,
                              const Backup::Progress &progress = {});
