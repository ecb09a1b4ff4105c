#include "storage/driverdatabase.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/fqexception.h"
#include "base/settingsini.h"
#include "platform/filereading.h"
#include "platform/platform.h"
#include "storage/driverscrambler.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/recordedformats.h"
#include "storage/showndrivers.h"
#include "storage/wholetablefile.h"
#include "vehicle/drivercolumns.h"

namespace DriverDatabase {
namespace {
bool startsWithMark(const QByteArray &b) {
    return b.size() >= 2 && quint8(b[0]) == 0xFF && quint8(b[1]) == 0xFE;
}

} // namespace

QString ownPath() {
    return platform::programFile(QStringLiteral("driver.fqd"));
}

QString path() {
    return settingsIni().readString(Key::DriverDatabasePath, ownPath());
}

// A database named in the settings was picked as an existing file, and a
// share not mounted leaves its folder there empty: only the program
// folder's own database may be missing because it was never made.
bool mayStartEmpty(const QString &file) {
    const QString named = path();
    return !samePath(file, named) || samePath(named, ownPath());
}

quint16 key() {
    const int k = settingsIni().readInteger(
        QStringLiteral("Settings"), QStringLiteral("DriverDatabaseKey"), DefaultDriverDatabaseKey);
    return k >= 0 && k <= 0xFFFF ? quint16(k) : DefaultDriverDatabaseKey;
}

// The size and a 128-bit hash: a fingerprint to tell another installation's
// write, not a guard against forgery, so a fast hash does.
QByteArray stampOf(const QByteArray &bytes) {
    const XXH128_hash_t h = XXH3_128bits(bytes.constData(), size_t(bytes.size()));
    QByteArray stamp = QByteArray::number(bytes.size()) + ':';
    stamp.append(reinterpret_cast<const char *>(&h.low64), sizeof h.low64);
    stamp.append(reinterpret_cast<const char *>(&h.high64), sizeof h.high64);
    return stamp;
}

namespace {
QByteArray stampOfFile(const QString &file) {
    const std::optional<QByteArray> bytes = readFileIfPresent(file, MaxFileSize);
    return bytes ? stampOf(*bytes) : QByteArray("none");
}
} // namespace

QByteArray stamp(const QString &file) {
    finishInterruptedWrite(file);
    return stampOfFile(file);
}

QByteArray stampAsItLies(const QString &file) {
    // A link standing as a copy is read through by no one: it is something
    // this window neither read nor wrote.
    if (QFileInfo(file).isSymLink())
        return QByteArray("link");
    return stampOfFile(file);
}

QString recordFile(const QString &file) {
    return file + QStringLiteral(".ini");
}

// Its folder may be an empty mount point, where not even a lock file is
// made.
bool missingNamed(const QString &file) {
    return !mayStartEmpty(file) && !QFileInfo::exists(file) &&
           !QFileInfo::exists(tableJournal(file));
}

void finishInterruptedWrite(const QString &file) {
    if (!missingNamed(file))
        finishInterruptedTableWrite(file, recordFile(file));
}

FileSetReadLock reading(const QString &file) {
    if (missingNamed(file))
        return FileSetReadLock();
    return FileSetReadLock(tableJournal(file), [&] { finishInterruptedWrite(file); });
}

std::shared_ptr<void> holdForWriting(const QString &file) {
    return FileSetWriter::holdSet(tableJournal(file));
}

void stage(FileSetWriter &writer, const GridModel &grid, const QString &file, QByteArray *written) {
    writer.setJournal(tableJournal(file), {file, recordFile(file)});
    writer.addGrid(grid, file, [&](const QByteArray &plain) {
        QByteArray bytes = scramble(plain);
        if (written)
            *written = bytes;
        return bytes;
    });
    RecordedFormats::stage(writer, recordFile(file));
}

QString unreadable(const QString &file) {
    QFile f;
    if (const QString why = platform::openRegularFile(f, file); !why.isEmpty())
        return QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(file), why);
    if (f.size() > MaxFileSize)
        return QStringLiteral("\"%1\" is larger than %2 bytes.")
            .arg(QDir::toNativeSeparators(file))
            .arg(MaxFileSize);
    return {};
}

bool load(GridModel &grid, const QString &file, QByteArray *stamp,
          RecordedFormats::ReadNote *note) {
    const QFileInfo info(file);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw EUnreachable(QStringLiteral("The folder \"%1\" is missing.")
                               .arg(QDir::toNativeSeparators(info.absolutePath())));
    finishInterruptedWrite(file);
    platform::FileRead read = platform::readRegularFile(file, MaxFileSize);
    if (read.status == platform::FileRead::Missing) {
        if (!mayStartEmpty(file))
            throw EUnreachable(
                QStringLiteral("The file \"%1\" is missing.").arg(QDir::toNativeSeparators(file)));
        if (stamp)
            *stamp = QByteArray("none");
        return false;
    }
    if (read.status == platform::FileRead::OpenFailed ||
        read.status == platform::FileRead::ReadFailed)
        throw EUnreachable(read.message(file));
    if (!read.ok())
        throwUnread(read, file);
    QByteArray bytes = std::move(read.bytes);
    if (stamp)
        *stamp = stampOf(bytes);
    // The file says itself whether it is scrambled: our writer always starts
    // with the mark. A file that shows neither form, or both (a key that
    // scrambles the mark into itself), follows the installation's flag.
    QByteArray plain = EnDecrypt(bytes, key());
    const bool rawMarked = startsWithMark(bytes);
    const bool plainMarked = startsWithMark(plain);
    if (plainMarked != rawMarked ? plainMarked : settingsIni().readBool(Key::DDbEc))
        bytes = std::move(plain);
    LoadGridFromFileBytes(grid, bytes, file);
    RecordedFormats::ReadNote said;
    said.text = RecordedFormats::convertRead(grid, DriverCol::ValueColumns, recordFile(file),
                                             QStringLiteral("the drivers"), &said.converted,
                                             &said.readOnly);
    if (note)
        *note = said;
    return true;
}

QByteArray scramble(const QByteArray &plain) {
    return EnDecrypt(plain, key());
}

} // namespace DriverDatabase
