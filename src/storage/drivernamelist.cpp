/*
 * Turns the Name column of the drivers grid into the name list's CR LF lines, and reads such a
 * file back into names. write() commits the output of bytes() through a FileSetWriter that has no
 * journal set. read() checks the file's size and text form before it decodes any lines.
 */
#include "storage/drivernamelist.h"

#include <QDir>
#include <QFileInfo>

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "grid/gridmodel.h"
#include "platform/platform.h"
#include "storage/filesetwriter.h"
#include "vehicle/drivercolumns.h"

namespace DriverNameList {

QString path() {
    return platform::programFile(QStringLiteral("driver.dat"));
}

QByteArray bytes(const GridModel &drivers) {
    QByteArray out;
    // Twenty-four bytes per driver is only a starting guess at a line's length; longer names just
    // make the buffer grow.
    out.reserve(qsizetype(drivers.rows()) * 24);
    for (int r = 0; r < drivers.rows(); ++r) {
        // A control character (U+0000 above all) would make the reader
        // refuse the whole file.
        out += textcodec::withoutControls(textcodec::oneLine(drivers.cell(r, DriverCol::Name)))
                   .toUtf8();
        out += "\r\n";
    }
    return out;
}

void write(const GridModel &drivers, const QString &file) {
    FileSetWriter writer;
    writer.addBytes(bytes(drivers), file);
    writer.commit();
}

QStringList read(const QString &file) {
    const QString shown = QDir::toNativeSeparators(file);
    // The callback throws for a file over MaxFileSize, so an oversized list is refused before
    // anything is decoded.
    const std::optional<QByteArray> read = readSmallFile(file, MaxFileSize, [&](qint64 size) {
        throw EReadError(QStringLiteral("\"%1\" is too large for a list of names (%2 bytes)")
                             .arg(shown)
                             .arg(size));
    });
    if (!read)
        return {};
    const QByteArray &raw = *read;
    using textcodec::Encoding;
    const Encoding e = textcodec::sniff(raw);
    // UTF-16 text holds zero bytes by nature, so a zero byte counts as a sign of a non-text file
    // only in other encodings.
    if (e != Encoding::Utf16Le && e != Encoding::Utf16Be && raw.contains('\0'))
        throw EReadError(QStringLiteral("\"%1\" is not a text file").arg(shown));
    QStringList names;
    // Lines holding only blanks are dropped, but each kept line keeps its own leading and trailing
    // blanks.
    for (const QString &line : textcodec::splitLines(textcodec::decode(raw)))
        if (!line.trimmed().isEmpty())
            names << line;
    return names;
}

} // namespace DriverNameList
