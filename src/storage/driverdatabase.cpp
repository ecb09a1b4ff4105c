#include "storage/driverdatabase.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QDir>
#include <QFileInfo>

#include "base/fqexception.h"
#include "base/settingsini.h"
#include "platform/filereading.h"
#include "platform/platform.h"
#include "storage/driverscrambler.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/recordedformats.h"
#include "storage/wholetablefile.h"
#include "vehicle/drivercolumns.h"

namespace DriverDatabase {
namespace {
bool startsWithMark(const QByteArray &b) {
    return b.size() >= 2 && quint8(b[0]) == 0xFF && quint8(b[1]) == 0xFE;
}

} // namespace

QString path() {
    return settingsIni().readString(Key::DriverDatabasePath,
                                    platform::programFile(QStringLiteral("driver.fqd")));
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

QByteArray stamp(const QString &file) {
    finishInterruptedWrite(file);
    return stampAsItLies(file);
}

QByteArray stampAsItLies(const QString &file) {
    const std::optional<QByteArray> bytes = readFileIfPresent(file, MaxFileSize);
    return bytes ? stampOf(*bytes) : QByteArray("none");
}

QString recordFile(const QString &file) {
    return file + QStringLiteral(".ini");
}

void finishInterruptedWrite(const QString &file) {
    finishInterruptedTableWrite(file, recordFile(file));
}

FileSetReadLock reading(const QString &file) {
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

bool load(GridModel &grid, const QString &file, QByteArray *stamp,
          RecordedFormats::ReadNote *note) {
    const QFileInfo info(file);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw EUnreachable(QStringLiteral("The folder \"%1\" is missing.")
                               .arg(QDir::toNativeSeparators(info.absolutePath())));
    finishInterruptedWrite(file);
    platform::FileRead read = platform::readRegularFile(file, MaxFileSize);
    if (read.status == platform::FileRead::Missing) {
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
