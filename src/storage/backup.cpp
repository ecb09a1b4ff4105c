#include "storage/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

#include "base/formatconversion.h"
#include "base/fqexception.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "platform/platform.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/vehiclefileset.h"

namespace Backup {

QString archiveName(const QString &vehicleName, const QDate &day) {
    return QStringLiteral("Fendelquist_backup_%1_%2_%3_%4.zip")
        .arg(vehicleName)
        .arg(day.year())
        .arg(day.month())
        .arg(day.day());
}

QString internalFolder() {
    return platform::programFile(QStringLiteral("backup"));
}

QString internalArchive(const QString &vehicleName, const QDate &day) {
    return internalFolder() + QDir::separator() + archiveName(vehicleName, day);
}

bool dailyBackupDue(const QString &vehicleName, const QDate &day) {
    return !QFileInfo::exists(internalArchive(vehicleName, day));
}

QString externalFolder() {
    return settingsIni().readString(Key::ExternalBackupFolder);
}

bool usableFolder(const QString &folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QStringList archiveFiles(const QString &fuelFile, QStringList *leftOut) {
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(fuelFile);
    QStringList candidates;
    for (const Module m : VehicleModules)
        candidates << (m == Module::Drivers ? DriverDatabase::path() : set.moduleFile(m));
    candidates << set.indicatorFile() << set.vehicleDataFile() << set.logbookFile();
    // The drivers kept beside the vehicle are the ones it shows; a link
    // planted in their place is no file of the vehicle's.
    // One that cannot be read is left out, said, rather than keep the
    // vehicle's files from the archive.
    const QString copy = set.driverCopyInUse();
    if (!copy.isEmpty() && !set.copyLeadsOut(copy))
        for (const QString &f : {copy, DriverDatabase::recordFile(copy)}) {
            if (!QFileInfo::exists(f))
                continue;
            if (const QString why = DriverDatabase::unreadable(f); why.isEmpty())
                candidates << f;
            else if (leftOut)
                *leftOut << why;
        }
    QStringList files;
    for (const QString &f : candidates)
        if (QFileInfo(f).isFile())
            files << f;
    return files;
}

QStringList entryNames(const QStringList &files) {
    const QString drivers = DriverDatabase::path();
    const auto ofDrivers = [&](const QString &file) {
        return file == drivers || file == DriverDatabase::recordFile(drivers);
    };
    QStringList names, vehicleNames;
    bool clash = false;
    for (const QString &file : files)
        if (!ofDrivers(file))
            vehicleNames << QFileInfo(file).fileName();
    for (const QString &file : files)
        clash = clash || (ofDrivers(file) && vehicleNames.contains(QFileInfo(file).fileName()));
    // A folder no file of the vehicle is named as either: unpacked, the
    // two sit side by side as they did.
    QString folder = QStringLiteral("drivers");
    for (int n = 2; vehicleNames.contains(folder); ++n)
        folder = QStringLiteral("drivers %1").arg(n);
    for (const QString &file : files)
        names << (clash && ofDrivers(file) ? folder + u'/' : QString()) + QFileInfo(file).fileName();
    return names;
}

QString sourceComment(const QString &fuelFile) {
    return QFileInfo(fuelFile).absolutePath();
}

namespace {
// Adds to `batch` the record of `section` when `ini` holds none: the formats
// the files it describes read in now, so the copy reads the same under any
// formats. A damaged record goes as it stands, to be reported where read.
void recordWhereMissing(IniFile::Batch &batch, const IniFile &ini, const QString &section) {
    const FormatRecord::Read read = FormatRecord::read(ini, formatSettings(), section);
    if (read.formats || !read.damage.isEmpty())
        return;
    const FormatSettings written =
        UnrecordedFormats::read(settingsIni(), formatSettings()).value_or(formatSettings());
    FormatRecord::write(batch, written, section);
}
} // namespace

std::vector<RecordEntry> recordEntries(const QString &fuelFile) {
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(fuelFile);
    std::vector<RecordEntry> out;
    IniFile vehicle(set.iniFile());
    IniFile::Batch v(vehicle);
    recordWhereMissing(v, vehicle, FormatRecord::Section);
    if (QFileInfo(set.indicatorFile()).isFile())
        recordWhereMissing(v, vehicle, FormatRecord::IndicatorSection);
    // The lock belongs to the vehicle in its folder: a copy is open nowhere.
    for (const char *key : {"Locked", "UserName", "Date"})
        v.deleteKey(QStringLiteral("Connect"), QLatin1String(key));
    out.push_back({set.iniFile(), v.bytes()});
    const QString drivers = DriverDatabase::path();
    if (QFileInfo(drivers).isFile()) {
        IniFile record(DriverDatabase::recordFile(drivers));
        IniFile::Batch d(record);
        recordWhereMissing(d, record, FormatRecord::Section);
        out.push_back({record.fileName(), d.bytes()});
    }
    return out;
}

} // namespace Backup

namespace {

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void archiveError(const QString &archive, const QString &reason) {
    throw FqException(
        QStringLiteral("The backup archive \"%1\" could not be written: %2. The archive there "
                       "before is left as it was.")
            .arg(native(archive), reason),
        QStringLiteral("EInOutError"));
}

QString zipError(zip_t *za) {
    return QString::fromLocal8Bit(zip_strerror(za));
}

// Owns an open archive; one not closed by then is discarded, which leaves
// the file on disk untouched.
struct Archive {
    zip_t *za = nullptr;
    ~Archive() {
        if (za)
            zip_discard(za);
    }
};

// The folder today's archive at `archive` was made from: nullopt when the
// file is no readable archive.
std::optional<QString> existingSource(const QString &archive) {
    int err = 0;
    Archive a;
    a.za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!a.za)
        return std::nullopt;
    int len = 0;
    const char *comment = zip_get_archive_comment(a.za, &len, ZIP_FL_ENC_RAW);
    return comment ? QString::fromUtf8(comment, len) : QString();
}

// Whether the day's archive may be replaced by one of the files of
// `fuelFile`. A damaged archive is never replaced (it is no backup of ours
// to throw away); one made from another folder only when the user agrees.
bool mayReplace(const QString &archive, const QString &fuelFile) {
    const QFileInfo info(archive);
    if (!info.exists())
        return true;
    if (!info.isFile())
        archiveError(archive, QStringLiteral("%1 of that name is in the way")
                                  .arg(platform::specialFileKind(archive)));
    const std::optional<QString> source = existingSource(archive);
    if (!source)
        archiveError(archive, QStringLiteral("the file there is no readable ZIP archive"));
    const QString ours = Backup::sourceComment(fuelFile);
    if (*source == ours)
        return true;
    const QString from = source->isEmpty() ? QStringLiteral("another program or an unknown folder")
                                           : QStringLiteral("\"%1\"").arg(native(*source));
    return prompter().question(
               QStringLiteral("Today's backup archive \"%1\" holds the files of a vehicle from "
                              "%2. Replace it with the files from \"%3\"?")
                   .arg(native(archive), from, native(ours))) == Prompter::Yes;
}

void progressCallback(zip_t *, double done, void *state) {
    (*static_cast<const Backup::Progress *>(state))(done);
}

// The archive is built in memory and then written as the set writer writes
// a file: to a temporary file beside the old archive, on the disk before it
// takes its place. A power cut right after a backup thus never leaves an
// empty archive where the day's good one was.
void writeArchive(const QString &archive, const QString &fuelFile,
                  const Backup::Progress &progress, QStringList &leftOut) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    Archive a;
    if (buffer)
        a.za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!a.za) {
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        if (buffer)
            zip_source_free(buffer);
        archiveError(archive, reason);
    }
    zip_error_fini(&error);
    zip_source_keep(buffer); // read back after the archive is closed
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> bytesOwner(buffer,
                                                                             zip_source_free);
    std::vector<Backup::RecordEntry> records;
    // Both sets held shared until the archive has read them (at its close):
    // no save is at work meanwhile.
    std::optional<FileSetReadLock> reading, readingDrivers;
    try {
        // A save of either set cut off between its renames is finished
        // first: the archive holds one save of each, never a mix of two.
        finishInterruptedSave(VehicleFileSet::fromFuelFile(fuelFile));
        DriverDatabase::finishInterruptedWrite(DriverDatabase::path());
        reading.emplace(readingSet(VehicleFileSet::fromFuelFile(fuelFile)));
        readingDrivers.emplace(DriverDatabase::reading(DriverDatabase::path()));
        records = Backup::recordEntries(fuelFile);
    } catch (const FqException &e) {
        archiveError(archive, e.message());
    }
    struct Entry {
        QString file;
        const QByteArray *bytes; // the entry's bytes, or null for the file's own
    };
    std::vector<Entry> entries;
    for (const QString &file : Backup::archiveFiles(fuelFile, &leftOut))
        entries.push_back({file, nullptr});
    for (const Backup::RecordEntry &r : records)
        entries.push_back({r.file, &r.bytes});
    QStringList files;
    for (const Entry &e : entries)
        files << e.file;
    const QStringList names = Backup::entryNames(files);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &[file, bytes] = entries[i];
        zip_source_t *src =
            bytes ? zip_source_buffer(a.za, bytes->constData(), zip_uint64_t(bytes->size()), 0)
                  : zip_source_file(a.za, QFile::encodeName(file).constData(), 0, -1);
        if (!src)
            archiveError(archive, QStringLiteral("\"%1\": %2").arg(native(file), zipError(a.za)));
        const QByteArray name = names[qsizetype(i)].toUtf8();
        const zip_int64_t idx = zip_file_add(a.za, name.constData(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            archiveError(archive, QStringLiteral("\"%1\": %2").arg(native(file), zipError(a.za)));
        }
        // The entry keeps the file's time and permissions, from one look at it.
        struct stat st {};
        const bool known = ::stat(QFile::encodeName(file).constData(), &st) == 0;
        const mode_t mode = known ? st.st_mode : mode_t(S_IFREG | 0644);
        const time_t mtime = known ? st.st_mtime : ::time(nullptr);
        if (zip_set_file_compression(a.za, zip_uint64_t(idx), ZIP_CM_DEFLATE,
                                     Backup::CompressionLevel) < 0 ||
            zip_file_set_mtime(a.za, zip_uint64_t(idx), mtime, 0) < 0 ||
            zip_file_set_external_attributes(a.za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(mode) << 16) < 0)
            archiveError(archive, zipError(a.za));
    }
    const QByteArray comment = Backup::sourceComment(fuelFile).toUtf8();
    if (zip_set_archive_comment(a.za, comment.constData(),
                                zip_uint16_t(qMin<qsizetype>(comment.size(), 0xFFFF))) < 0)
        archiveError(archive, zipError(a.za));
    if (progress)
        zip_register_progress_callback_with_state(a.za, 0.001, progressCallback, nullptr,
                                                  const_cast<Backup::Progress *>(&progress));
    if (zip_close(a.za) < 0)
        archiveError(archive, zipError(a.za));
    a.za = nullptr;
    readingDrivers.reset();
    reading.reset();

    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer) < 0)
        archiveError(archive, QString::fromLocal8Bit(zip_error_strerror(zip_source_error(buffer))));
    bytes.resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    if (got != zip_int64_t(st.size))
        archiveError(archive, QString::fromLocal8Bit(zip_error_strerror(zip_source_error(buffer))));

    // What a backup killed before its end left beside the archive goes now.
    FileSetWriter::removeLeftovers({archive});
    try {
        FileSetWriter writer;
        writer.addBytes(bytes, archive);
        writer.commit();
    } catch (const FqException &e) {
        archiveError(archive, e.message());
    }
}

// The steps both backups share once the archive path is known. Returns the
// archive written, or empty.
QString backupInto(const QString &archive, const QString &fuelFile,
                   const Backup::Progress &progress) {
    QStringList leftOut;
    if (!QFileInfo(fuelFile).isFile()) {
        // The day's archive keeps its entries: there is nothing to replace them with.
        prompter().message(Prompter::Icon::Information,
                           QStringLiteral("No file found to be added to the backup zip!"),
                           Prompter::Ok);
        return {};
    }
    if (!mayReplace(archive, fuelFile))
        return {};
    writeArchive(archive, fuelFile, progress, leftOut);
    if (!leftOut.isEmpty())
        prompter().warning(Backup::leftOutText() + u'\n' + native(archive) + u'\n' +
                           leftOut.join(u'\n'));
    return archive;
}

void reportReady(const QString &archive) {
    prompter().information(mes(27) + QStringLiteral(" > ") + native(archive));
}

} // namespace

QString MakeBackupZip(const QString &fuelFile, const QDate &today,
                      const Backup::Progress &progress) {
    const QString vehicle = VehicleFileSet::fromFuelFile(fuelFile).vehicleName();
    if (vehicle.isEmpty())
        return {};
    const QString folder = Backup::internalFolder();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            throw FqException(QStringLiteral("Cannot create  ") + native(folder));
        // A program folder shared by several accounts stays usable for all.
        QFile::setPermissions(folder, platform::newFolderPermissions(folder));
    }
    const QString archive = backupInto(Backup::internalArchive(vehicle, today), fuelFile, progress);
    if (!archive.isEmpty() && !settingsIni().readBool(Key::ShowBackupMessage))
        reportReady(archive);
    return archive;
}

QString MakeExternalBackupZip(const QString &fuelFile, const QDate &today,
                              const Backup::Progress &progress) {
    const QString vehicle = VehicleFileSet::fromFuelFile(fuelFile).vehicleName();
    if (vehicle.isEmpty())
        return {};
    const QString folder = Backup::externalFolder();
    if (!Backup::usableFolder(folder))
        throw FqException(mes(50) + QStringLiteral(" ") + native(folder),
                          QStringLiteral("EInOutError"));
    const QString archive =
        backupInto(QDir(folder).filePath(Backup::archiveName(vehicle, today)), fuelFile, progress);
    if (!archive.isEmpty())
        reportReady(archive);
    return archive;
}
