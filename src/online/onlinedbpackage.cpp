/*
 * Reads the server's package whole into memory under a size cap and opens it with libzip over that
 * buffer. From there it either copies the entry "onlinedb.dtb" out to a file or puts a table file
 * back in as that entry. Extraction finds the entry by its exact raw name and checks its size
 * twice. Repacking lets zip_close rewrite the buffer source, then reads the new archive back out
 * of it before replacing the file on disk.
 */
#include "online/onlinedbpackage.h"

#include "base/fqexception.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"

#include <QDir>
#include <memory>
#include <zip.h>

namespace {
QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// Every defect in the package's content becomes an EReadError carrying the native path and the
// reason. This never returns, which the size lambda in extractOnlineDbTable relies on.
[[noreturn]] void notAPackage(const QString &package, const QString &reason) {
    throw EReadError(
        QStringLiteral("\"%1\" is no online database package: %2").arg(native(package), reason));
}

// The package's bytes; a package over the cap is refused before it is read.
QByteArray readPackage(const QString &package) {
    // The archive's directory and headers come on top of the table.
    const platform::FileRead read =
        platform::readRegularFile(package, online::MaxOnlineDbBytes + 1024 * 1024);
    // The read cap is MaxOnlineDbBytes plus 1 MiB, 51 MiB in all. A larger file is refused as no
    // package, and any other read failure becomes EFOpenError.
    if (read.status == platform::FileRead::TooLarge)
        notAPackage(package, QStringLiteral("it is larger than the program accepts"));
    if (!read.ok())
        throw EFOpenError(read.message(package));
    return read.bytes;
}

// An archive over a copy of its bytes in memory; discarded unless closed.
struct MemoryArchive {
    zip_source_t *source = nullptr;
    zip_t *za = nullptr;

    // A throwing constructor means the destructor never runs, so on failure the constructor frees
    // the source itself before it throws.
    MemoryArchive(const QString &package, const QByteArray &bytes) {
        zip_error_t error;
        zip_error_init(&error);
        // The source copies nothing: `bytes` outlives the archive.
        source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source)
            za = zip_open_from_source(source, ZIP_CHECKCONS, &error);
        // A refused archive takes no reference: the source's one is freed here.
        if (!za) {
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            if (source)
                zip_source_free(source);
            source = nullptr;
            notAPackage(package, reason);
        }
        zip_error_fini(&error);
        // The archive took over the source's reference; a second one keeps
        // it for reading the rebuilt bytes after zip_close.
        zip_source_keep(source);
    }
    // An archive that is still open is discarded, which leaves the buffer unchanged, and then the
    // kept reference on the source is dropped.
    ~MemoryArchive() {
        if (za)
            zip_discard(za);
        if (source)
            zip_source_free(source);
    }
    MemoryArchive(const MemoryArchive &) = delete;
    MemoryArchive &operator=(const MemoryArchive &) = delete;

    QString error() const { return QString::fromLocal8Bit(zip_strerror(za)); }
};

// The index of the entry named exactly "onlinedb.dtb".
zip_uint64_t tableIndex(const QString &package, zip_t *za) {
    const zip_int64_t index = zip_name_locate(za, online::OnlineDbEntryName, ZIP_FL_ENC_RAW);
    if (index < 0)
        notAPackage(package, QStringLiteral("it holds no entry \"%1\"")
                                 .arg(QLatin1String(online::OnlineDbEntryName)));
    return zip_uint64_t(index);
}
} // namespace

void extractOnlineDbTable(const QString &package, const QString &target, qint64 maxBytes) {
    const QByteArray bytes = readPackage(package);
    MemoryArchive a(package, bytes);
    const zip_uint64_t index = tableIndex(package, a.za);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(a.za, index, 0, &st) < 0)
        notAPackage(package, a.error());
    const auto tooLarge = [&] {
        notAPackage(package, QStringLiteral("its entry \"%1\" is larger than %2 bytes")
                                 .arg(QLatin1String(online::OnlineDbEntryName))
                                 .arg(maxBytes));
    };
    // A stated size over the cap is refused before anything is inflated. When the archive states
    // no size, the loop below is the only check.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes))
        tooLarge();
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen_index(a.za, index, 0),
                                                                  zip_fclose);
    if (!file)
        notAPackage(package, a.error());
    // The stated size may lie: no more than the cap and one byte is ever inflated.
    QByteArray table;
    char block[64 * 1024];
    // Reads in blocks of 64 KiB until zip_fread returns 0. The running total is checked before
    // each append, so with the default cap of 50 MiB the 801st full block throws.
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), block, sizeof block);
        if (got < 0)
            notAPackage(package,
                        QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(file.get()))));
        if (got == 0)
            break;
        if (table.size() + got > maxBytes)
            tooLarge();
        table.append(block, qsizetype(got));
    }
    // replaceFile returns an empty text on success and a reason otherwise. The target is touched
    // only after the whole entry has been read.
    if (const QString reason = platform::replaceFile(target, table); !reason.isEmpty())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(native(target), reason));
}

void repackOnlineDbTable(const QString &package, const QString &table) {
    const platform::FileRead read = platform::readRegularFile(table, online::MaxOnlineDbBytes);
    if (!read.ok())
        throw EFOpenError(read.message(table));
    const QByteArray bytes = readPackage(package);
    MemoryArchive a(package, bytes);
    zip_error_t error;
    zip_error_init(&error);
    // This source points at read.bytes without copying it. read.bytes lives until the function
    // returns, which is past zip_close.
    zip_source_t *entry = zip_source_buffer_create(read.bytes.constData(),
                                                   zip_uint64_t(read.bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!entry)
        notAPackage(package, a.error());
    const zip_int64_t index =
        zip_file_add(a.za, online::OnlineDbEntryName, entry, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // When the add is refused the archive does not own the entry source, so it is freed here. Once
    // the add succeeds, the archive owns it.
    if (index < 0) {
        zip_source_free(entry);
        notAPackage(package, a.error());
    }
    // zip_close writes the rebuilt archive into the memory source, replacing that source's
    // content.
    if (zip_set_file_compression(a.za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0 ||
        zip_close(a.za) < 0)
        notAPackage(package, a.error());
    // zip_close has already freed the archive, so the destructor must not discard it.
    a.za = nullptr;

    // The rebuilt archive is the buffer's new content.
    QByteArray rebuilt;
    zip_stat_t st;
    zip_stat_init(&st);
    // The stat now gives the size of the rebuilt archive. All of it is read in one call, and a
    // short read counts as a failure.
    if (zip_source_stat(a.source, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(a.source) < 0)
        notAPackage(package,
                    QString::fromLocal8Bit(zip_error_strerror(zip_source_error(a.source))));
    rebuilt.resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(a.source, rebuilt.data(), st.size);
    zip_source_close(a.source);
    if (got != zip_int64_t(st.size))
        notAPackage(package,
                    QString::fromLocal8Bit(zip_error_strerror(zip_source_error(a.source))));
    if (const QString reason = platform::replaceFile(package, rebuilt); !reason.isEmpty())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(native(package), reason));
}
