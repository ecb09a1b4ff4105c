#include "reports/importtext.h"

#include <QDir>

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "storage/filesetwriter.h"

QByteArray readImportFile(const QString &path, qint64 maxBytes) {
    std::optional<QByteArray> bytes = readSmallFile(path, maxBytes, [&](qint64 size) {
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". The file is too large (%2 "
                                         "bytes; at most %3 are read).")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(size)
                              .arg(maxBytes));
    });
    if (!bytes)
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". File not found")
                              .arg(QDir::toNativeSeparators(path)));
    return std::move(*bytes);
}

QByteArray gridReaderBytes(QByteArray bytes) {
    const textcodec::Encoding enc = textcodec::sniff(bytes);
    if (enc == textcodec::Encoding::Utf16Le || enc == textcodec::Encoding::Utf16Be)
        return bytes;
    QString text = textcodec::decode(bytes);
    bytes = QByteArray(); // the raw bytes are not needed any more
    return textcodec::utf16LeWithBom(text);
}
