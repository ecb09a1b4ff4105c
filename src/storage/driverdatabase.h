#pragma once
// The driver database shared by every vehicle: the drivers grid as a grid
// text file, scrambled on disk. It is unscrambled in memory only, so reading
// it never writes the shared file.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "base/fqexception.h"
#include "storage/filesetwriter.h"
#include "storage/recordedformats.h"

class FileSetWriter;
class GridModel;

namespace DriverDatabase {

// Thrown by load() where the database cannot be reached: its folder is
// missing, the file named by the settings is missing from its folder (a
// share not mounted leaves an empty folder), or the file refuses to be
// opened or read.
// What it holds is then unknown, which is no empty list of drivers.
class EUnreachable : public FqException {
public:
    explicit EUnreachable(const QString &message)
        : FqException(message, QStringLiteral("EFOpenError")) {}
};

// [Settings] DriverDatabasePath, by default "driver.fqd" in the program folder.
QString path();

// The program folder's own "driver.fqd", the database while the settings
// name none.
QString ownPath();
// A database the settings name, other than the program folder's own, was
// picked as an existing file: missing now, it is out of reach. Any other
// file (the program folder's own database, a copy) is new while missing.
bool mayStartEmpty(const QString &file);
// Such a database with neither its file nor a write of it cut off: out of
// reach (see load), never to be written as a new one.
bool missingNamed(const QString &file);

// The scrambling key: [Settings] DriverDatabaseKey, by default the key every
// installation has used.
quint16 key();

// A database of drivers is far smaller: a larger file is refused unread.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Why `file` cannot be read as a list of drivers: it refuses to be opened
// as a regular file (a folder, a pipe, another account's), or is larger
// than MaxFileSize; empty when it can. Waits on no pipe and reads nothing.
QString unreadable(const QString &file);

// Reads the database at `file` into `grid`. Returns false, leaving the grid
// alone, when there is no such file and mayStartEmpty(file); throws
// EUnreachable where it cannot be reached. A file that starts with the grid text
// mark is plain (written before scrambling was switched on); otherwise it is
// unscrambled. Throws FqException when it cannot be read or parsed.
// `stamp`, when given, receives the stamp of the bytes read. Dates written
// in other formats than those in force (as the record file says) are
// carried over into them; `note` then tells so, or that the record is
// damaged (see RecordedFormats::convertRecorded).
bool load(GridModel &grid, const QString &file, QByteArray *stamp = nullptr,
          RecordedFormats::ReadNote *note = nullptr);

// The file beside the database ("driver.fqd.ini") that records the formats
// it was written in; written in the same commit as the database.
QString recordFile(const QString &file);

// The database and its record of formats are a set of their own, under a
// journal beside them (not under the save of whichever vehicle wrote them,
// whose journal no other vehicle's open would find). A write of the pair
// cut off between its renames is finished here; load() and stamp() do so
// first, and so must every other reader and writer of either file.
void finishInterruptedWrite(const QString &file);
// Holds the pair's lock shared while it is read (see readingSet).
FileSetReadLock reading(const QString &file);
// Holds the pair's lock as its writer does (see FileSetWriter::holdSet).
std::shared_ptr<void> holdForWriting(const QString &file);
// Stages the drivers grid, scrambled, for `file` and the record of the
// formats in force for recordFile(file), as that set: `writer` is to hold
// nothing else. `written` receives the bytes staged for `file`.
void stage(FileSetWriter &writer, const GridModel &grid, const QString &file, QByteArray *written);

// A fingerprint of the file as it is on disk now (a fixed mark when there is
// none), so a save can tell that another installation wrote it meanwhile.
QByteArray stamp(const QString &file);
// The same of the file as it lies, finishing no write of it first: for a
// copy kept in a vehicle's set, whose save the caller holds. A link there
// is not read: its stamp is a mark of its own.
QByteArray stampAsItLies(const QString &file);
QByteArray stampOf(const QByteArray &bytes);

// The grid text bytes as they are stored on disk.
QByteArray scramble(const QByteArray &plain);

} // namespace DriverDatabase
