/*
 * Reads and writes the vehicle-data file as 25 single-line fields. read fetches the bytes under
 * the MaxBytes cap and hands them to parse, which picks the encoding, refuses damaged or binary
 * content and keeps the first 25 lines without control characters. encode flattens each field to
 * one line and refuses output the reader would not take back; write then commits those bytes
 * through a FileSetWriter.
 */
#include "storage/vehicledatafile.h"

#include <QDir>

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "storage/filesetwriter.h"

namespace VehicleDataFile {

namespace {
EReadError notVehicleData(const QString &path, const QString &why) {
    return EReadError(QStringLiteral("\"%1\" is no vehicle data file: %2")
                          .arg(QDir::toNativeSeparators(path), why));
}
} // namespace

Fields parse(const QByteArray &bytes, const QString &path) {
    using textcodec::Encoding;
    const Encoding e = textcodec::sniff(bytes);
    // UTF-16 takes two bytes per unit, so an odd size such as 51 bytes means the last character
    // was cut off.
    if ((e == Encoding::Utf16Le || e == Encoding::Utf16Be) && bytes.size() % 2 != 0)
        throw notVehicleData(path, QStringLiteral("it ends in the middle of a character"));
    const QString text = textcodec::decode(bytes);
    // A NUL surviving the decode marks content that is not text.
    if (text.contains(QChar(0)))
        throw notVehicleData(path, QStringLiteral("it holds binary data"));
    const QStringList lines = textcodec::splitLines(text);
    Fields fields;
    // Fields past the file's last line stay empty QStrings.
    for (int i = 0; i < Lines && i < lines.size(); ++i)
        fields[size_t(i)] = textcodec::withoutControls(lines.at(i));
    return fields;
}

Fields read(const QString &path) {
    // The callback runs only for a file over MaxBytes and throws, so no oversized file is read.
    const std::optional<QByteArray> bytes = readSmallFile(path, MaxBytes, [&](qint64) {
        throw notVehicleData(path, QStringLiteral("it is larger than %1 bytes").arg(MaxBytes));
    });
    return bytes ? parse(*bytes, path) : Fields{};
}

QByteArray encode(const Fields &fields) {
    // Written as the reader takes it back: one line each, no control
    // characters, and no more than it reads.
    QStringList lines;
    for (const QString &f : fields)
        lines << textcodec::withoutControls(textcodec::oneLine(f));
    QByteArray bytes = textcodec::utf16LeLines(lines);
    // Checked after encoding, because the reader's limit applies to the encoded bytes.
    if (bytes.size() > MaxBytes)
        throw EInOutError(QStringLiteral("The vehicle data take %1 bytes, more than the %2 a "
                                         "vehicle data file may hold. Shorten the longest fields "
                                         "and save again.")
                              .arg(bytes.size())
                              .arg(MaxBytes));
    return bytes;
}

void write(const QString &path, const Fields &fields) {
    FileSetWriter writer;
    writer.markVehicleFile(path);
    writer.addBytes(encode(fields), path);
    writer.commit();
}

} // namespace VehicleDataFile
