#pragma once
// The document table: the user's documents about vehicles and drivers, one
// table shared by all vehicles in "documents.dat" beside the program, its
// column layout in "document.ini". Each entry's file lies under the network
// folder and is stored relative to it.
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

#include "base/formatconversion.h"
#include "grid/gridmodel.h"

namespace DocumentCol {
enum Index : int {
    DocumentType, // never empty
    Vehicle,      // the vehicle open when the entry was made vehicle specific
    Driver,
    Identification,
    Attachment, // relative to the network folder; never empty
    Active,     // check box
    Comment,
    AddDateTime,
    ModifiedDateTime,
    Count
};

// The time stamps are the only dates of the table.
inline constexpr ValueColumn ValueColumns[] = {{AddDateTime, ValueKind::Date},
                                               {ModifiedDateTime, ValueKind::Date}};
} // namespace DocumentCol

QVector<GridColumn> documentColumns();

namespace DocumentTable {

QString path();       // "documents.dat" in the program folder
QString layoutPath(); // "document.ini" in the program folder
inline const QString LayoutSuffix = QStringLiteral("TASK");

// The table is a few thousand lines at most: anything bigger is refused.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Reads the file into a fresh table and hands its rows to `grid` only when
// the whole file was read; false (the grid as it was) when there is no file.
// Throws EReadError for a file too large, cut short, binary or with more
// cells on a line than the table has, FqException when it cannot be read;
// the grid is unchanged then. `note`: as loadWholeTable gives it.
bool load(GridModel &grid, const QString &file = path(), QString *note = nullptr);

// Writes the whole table, hidden rows too, through a temporary file renamed
// into place. Throws FqException; the old file stays whole then.
void save(const GridModel &grid, const QString &file = path());

// The layout file beside `file` ("document.ini"), which also records the
// formats the table was written in: the load converts a table written in
// others, the save records the formats in force.
QString recordFile(const QString &file = path());

// The table and its layout file are written as one set: a write of them cut
// off between its renames is finished here (load and save do so first), as
// by every other writer of either file before it writes.
void finishInterruptedWrite(const QString &file = path());

} // namespace DocumentTable

// A time stamp of an entry: the short date, a blank and the long time in the
// formats in force; the time is left out at midnight to the second.
QString documentStamp(const QDateTime &when);

struct DocumentFields {
    QString documentType, vehicle, driver, identification, attachment;
    bool active = false;
    QString comment; // lines separated by CR LF
};

// OK takes an entry only with a document type and an attachment.
inline bool documentComplete(const DocumentFields &f) {
    return !f.documentType.isEmpty() && !f.attachment.isEmpty();
}

// Writes an entry. `row` -1 appends one with both stamps, each from its own
// reading of `clock`; an existing row keeps AddDateTime and gets a new
// ModifiedDateTime. Returns the row written.
int writeDocument(GridModel &grid, int row, const DocumentFields &fields,
                  const std::function<QDateTime()> &clock);

// The fields of a row, as the edit fills the dialog.
DocumentFields documentFields(const GridModel &grid, int row);

// "Only Active Vehicle Documents": with a vehicle open, a row shows when its
// Vehicle contains the vehicle's name (both upper-cased in a to z only), an
// empty Vehicle never; with no vehicle every row shows.
void filterDocumentsByVehicle(GridModel &grid, const QString &vehicleName);

// How a row is drawn: an inactive entry struck out; an entry whose file is
// missing red and bold, else black.
struct DocumentLook {
    bool strikeOut = false;
    bool missing = false;
};
DocumentLook documentLook(const GridModel &grid, int row, bool fileExists);
