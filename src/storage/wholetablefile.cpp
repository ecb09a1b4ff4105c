/*
 * Reads and writes the tables shared by all vehicles, together with the record of their formats,
 * as one journaled set. Each load and save first finishes a write that was cut off. A load parses
 * into a fresh grid built with the target's columns. It rejects oversized, unreadable, binary,
 * cut-short or format-unknown content and converts the formats, and only then hands the rows over.
 * TableReadState wraps a load and keeps its failure, so writers can refuse to overwrite rows that
 * were never shown.
 */
#include "storage/wholetablefile.h"

#include <QDir>
#include <QFileInfo>

#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/recordedformats.h"

// The journal is a hidden file beside the table: for dir/alldata.dat it is
// dir/.alldata.dat.journal.
QString tableJournal(const QString &file) {
    const QFileInfo info(file);
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".journal"));
}

// With no record file, nothing is finished here.
void finishInterruptedTableWrite(const QString &file, const QString &recordFile) {
    if (recordFile.isEmpty())
        return;
    finishInterruptedWrite(tableJournal(file), FileSetWriter::oneOf({file, recordFile}),
                           QStringLiteral("A write of %1").arg(QFileInfo(file).fileName()));
}

namespace {

// A character no table cell holds: binary data read as text shows them.
bool isBinaryUnit(char16_t u) {
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0xFFFD || u == 0xFFFE ||
           u == 0xFFFF;
}
} // namespace

bool loadWholeTable(GridModel &grid, const QString &file, qint64 maxBytes,
                    const std::function<QString(const QString &reason)> &message,
                    const TableFormats &formats, QString *note) {
    finishInterruptedTableWrite(file, formats.recordFile);
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    // The size is checked before parsing, so an oversized file is never read into memory.
    if (info.size() > maxBytes)
        throw EReadError(message(QStringLiteral("it is too large (%1 bytes)").arg(info.size())));
    QVector<GridColumn> columns;
    for (int c = 0; c < grid.columns(); ++c)
        columns.append(grid.column(c));
    // Parsing into a grid with copies of the columns leaves grid untouched until every check has
    // passed.
    GridModel fresh(columns);
    bool cutShort = false;
    try {
        LoadGridFromTextFile(fresh, file, u';', &cutShort);
    } catch (const FqException &e) {
        throw EReadError(message(e.message()));
    }
    for (int r = 0; r < fresh.rows(); ++r)
        for (int c = 0; c < fresh.columns(); ++c)
            for (const QChar ch : fresh.cellView(r, c))
                if (isBinaryUnit(ch.unicode()))
                    throw EReadError(
                        message(QStringLiteral("line %1 holds binary data").arg(r + 1)));
    // A table written whole ends its last line: its last row may be missing
    // cells, and writing it back would make that final.
    if (cutShort)
        throw EReadError(message(QStringLiteral("it was cut short")));
    if (!formats.recordFile.isEmpty()) {
        QString readOnly;
        const QString said = RecordedFormats::convertRead(
            fresh, formats.columns, formats.recordFile, info.fileName(), nullptr, &readOnly);
        // A shared table is written by many commands: one whose dates or
        // numbers cannot be known is not taken, so none writes over it.
        if (!readOnly.isEmpty())
            throw EReadError(message(readOnly));
        // note is written only when a record file is given; otherwise it keeps its old value.
        if (note)
            *note = said;
    }
    // Reached only after every check has passed.
    grid.takeRows(fresh);
    return true;
}

void saveWholeTable(const GridModel &grid, const QString &file, const TableFormats &formats) {
    finishInterruptedTableWrite(file, formats.recordFile);
    // The table and the format record are staged under the journal and committed together.
    FileSetWriter writer;
    writer.setJournal(tableJournal(file), {file, formats.recordFile});
    writer.addGrid(grid, file);
    RecordedFormats::stage(writer, formats.recordFile);
    writer.commit();
}

// Example: a failed read empties the grid, keeps the reason and rethrows. If the file is gone at
// the next call (load returns false), the grid is emptied again and the reason cleared, so the
// next write starts a new table. A successful load also clears the reason.
void TableReadState::reload(GridModel &grid, const std::function<bool()> &load) {
    try {
        if (load())
            error_.clear();
        else if (!error_.isEmpty()) {
            grid.clearRows();
            error_.clear();
        }
    } catch (const FqException &e) {
        grid.clearRows();
        error_ = e.message();
        throw;
    }
}
