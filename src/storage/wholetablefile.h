#pragma once
// Tables that every vehicle shares ("documents.dat", "alldata.dat"): read
// into a fresh grid and taken over only when the whole file read, so a
// damaged file never shows as part of a table that a later write would make
// final.
#include <QString>
#include <functional>
#include <span>

#include "base/formatconversion.h"

class GridModel;

// Where a table keeps the record of the formats it was written in (an ini
// file beside it) and which of its columns hold dates, times and numbers.
struct TableFormats {
    QString recordFile;
    std::span<const ValueColumn> columns;
};

// Hands the file's rows to `grid` when the whole file was read; false (the
// grid as it was) when there is no file. A file larger than `maxBytes`, one
// that cannot be read, one cut short, one holding binary data or a line with
// more cells than the grid has columns throws EReadError with
// `message(reason)`; the grid is unchanged then.
// With `formats`, a table written in other formats than those in force is
// carried over into them as it is read; `note` receives what the user is to
// be told of it (see RecordedFormats::convertRecorded), or of a damaged
// record. A damaged record that leaves the date order or the decimal
// separator unknown throws EReadError naming the line to mend.
bool loadWholeTable(GridModel &grid, const QString &file, qint64 maxBytes,
                    const std::function<QString(const QString &reason)> &message,
                    const TableFormats &formats = {}, QString *note = nullptr);

// Writes the whole table through a temporary file renamed into place, and
// the record of the formats in force with it. Throws FqException; the old
// files stay whole then.
void saveWholeTable(const GridModel &grid, const QString &file, const TableFormats &formats);

// A table and the record of its formats are written as one set under a
// journal beside the table; a write of them cut off between its renames is
// finished by finishInterruptedTableWrite, which every reader and writer of
// either file calls first (loadWholeTable and saveWholeTable do).
QString tableJournal(const QString &file);
void finishInterruptedTableWrite(const QString &file, const QString &recordFile);

// Why a shared table's file did not read, kept so that no command writes the
// table over the rows it could not show.
class TableReadState {
public:
    // Runs `load` (true: the file was read, false: there is none). A failure
    // empties the grid and is kept and thrown again; when the file is gone
    // after a failure, the grid is emptied and the next write starts a new
    // table.
    void reload(GridModel &grid, const std::function<bool()> &load);
    // The reason of the last failure; empty when the table may be written.
    const QString &error() const { return error_; }

private:
    QString error_;
};
