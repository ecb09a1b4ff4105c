/*
 * Reads and writes maintenance template files and turns their lines into maintenance rows. read
 * loads the bytes within MaxFileSize and hands them to parse, which picks a decoder by
 * textcodec::sniff, rejects binary content and splits the text into lines. The remaining functions
 * serve the templates window: its list order, the insertion point, the offered task names and the
 * created rows.
 */
#include "modules/upkeep/maintenancetemplate.h"

#include <QDir>
#include <algorithm>
#include <QStringDecoder>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/textcodec.h"
#include "storage/filesetwriter.h"
#include "storage/valuelist.h"
#include "vehicle/maintenancecolumns.h"

namespace MaintenanceTemplate {

namespace {
EReadError notATemplate(const QString &path, const QString &why) {
    return EReadError(QStringLiteral("\"%1\" is no maintenance template: %2")
                          .arg(QDir::toNativeSeparators(path), why));
}

// Characters no template line holds; binary data read as text shows them.
// A NUL only ends the text.
bool isBinaryUnit(char16_t u) {
    // Tab, CR and LF pass as ordinary text, and NUL is left to parse to cut at. U+FFFD marks an
    // undecodable byte.
    return (u < 0x20 && u != 0 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0xFFFD ||
           u == 0xFFFE || u == 0xFFFF;
}

// UTF-16 decoded strictly: a lone surrogate is an error, not a replacement.
QString strictUtf16(const QByteArray &bytes, QStringDecoder::Encoding encoding,
                    const QString &path) {
    if (bytes.size() % 2 != 0)
        throw notATemplate(path, QStringLiteral("it ends in the middle of a character"));
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    // The first two bytes are taken as the mark and are not decoded.
    const QString text = decoder.decode(bytes.mid(2));
    // The decoder lets lone surrogates through: look for them here.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool paired = c.isHighSurrogate() && i + 1 < text.size() &&
                            text.at(i + 1).isLowSurrogate();
        // A valid high-low pair is stepped over as one character; any other surrogate, or any
        // error the decoder reported, rejects the file.
        if (paired)
            ++i;
        else if (decoder.hasError() || c.isSurrogate())
            throw notATemplate(path, QStringLiteral("it holds a broken character"));
    }
    return text;
}
} // namespace

QByteArray bytes(const QStringList &lines) {
    return textcodec::utf16LeLines(lines);
}

QStringList parse(const QByteArray &data, const QString &path) {
    using textcodec::Encoding;
    QString text;
    switch (textcodec::sniff(data)) {
    case Encoding::Utf16Le:
        text = strictUtf16(data, QStringDecoder::Utf16LE, path);
        break;
    case Encoding::Utf16Be:
        text = strictUtf16(data, QStringDecoder::Utf16BE, path);
        break;
    default:
        text = textcodec::decode(data);
        break;
    }
    for (const QChar c : text)
        if (isBinaryUnit(c.unicode()))
            throw notATemplate(path, QStringLiteral("it holds binary data"));
    // The binary scan above also covers the text past the NUL, so garbage after it still rejects
    // the file.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Tracing "a\r\nb\n" gives "a" and "b": the CR LF pair ends one line, and the final LF
        // leaves start equal to n, so no empty last line follows.
        if (c != u'\r' && c != u'\n' && c != QChar(0x2028))
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList read(const QString &path) {
    const auto data = readSmallFile(path, MaxFileSize, [&](qint64 size) {
        throw notATemplate(path, QStringLiteral("it is too large (%1 bytes, at most %2)")
                                     .arg(size)
                                     .arg(MaxFileSize));
    });
    if (!data)
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\"").arg(QDir::toNativeSeparators(path)));
    return parse(*data, path);
}

void write(const QStringList &lines, const QString &path) {
    FileSetWriter writer;
    writer.addBytes(bytes(lines), path);
    writer.commit();
}

QString saveAsName(const QString &chosen) {
    // The test is case-sensitive and needs no dot: "list.MTEMP" becomes "list.MTEMP.mtemp", while
    // "listmtemp" is kept as it is.
    return chosen.endsWith(QLatin1String("mtemp"), Qt::CaseSensitive)
               ? chosen
               : chosen + QStringLiteral(".mtemp");
}

bool listsBefore(const QString &a, const QString &b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Ties in the case-insensitive order fall back to plain comparison: "Oil" and "oil" compare
    // equal first, then "Oil" sorts before "oil".
    return c != 0 ? c < 0 : a < b;
}

qsizetype sortedPosition(const QStringList &lines, const QString &line) {
    // upper_bound needs lines already in listsBefore order; for "a", "b", "b", "c", a new "b" goes
    // to position 3.
    return std::upper_bound(lines.begin(), lines.end(), line, listsBefore) - lines.begin();
}

QStringList candidates(const ValueList &list) {
    const GridModel &g = list.grid();
    QStringList items;
    for (int r = 0; r < g.rows(); ++r)
        if (g.cellView(r, ValueListCol::ID) == u"3")
            items << g.cell(r, ValueListCol::GroupID) + QStringLiteral(" - ") + list.shownText(r);
    return items;
}

QVector<QStringList> entryRows(const QStringList &lines, const QDate &date,
                               const QString &odometer) {
    const QString day = formatSettings().formatDate(date);
    QVector<QStringList> rows;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        // QStringList(n) holds n empty strings, so every column not set below stays blank.
        QStringList cells(MaintenanceCol::Count);
        cells[MaintenanceCol::Date] = day;
        cells[MaintenanceCol::Odometer] = odometer;
        cells[MaintenanceCol::TaskType] = QStringLiteral("!!Template!!");
        cells[MaintenanceCol::TaskName] = line;
        cells[MaintenanceCol::Cost] = QStringLiteral("0");
        rows << cells;
    }
    return rows;
}

} // namespace MaintenanceTemplate
