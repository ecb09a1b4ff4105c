#pragma once
// "driver.dat" beside the program: the names of the drivers, one per line in
// the order of the driver grid, which the trip and document dialogs offer as
// their driver lists. Written as UTF-8 without a mark, every line (the last
// too) ended by CR LF; older copies in UTF-16 or the Western 8-bit code page
// are still read.
#include <QByteArray>
#include <QString>
#include <QStringList>

class GridModel;

namespace DriverNameList {

QString path(); // "driver.dat" in the program folder

// A name list holds names only: anything bigger is refused unread.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// The file's bytes for the Name column of `drivers`. A line break inside a
// name is written as a blank, so that every driver stays one line; other
// control characters are dropped.
QByteArray bytes(const GridModel &drivers);

// Replaces the file through a temporary one. Throws FqException.
void write(const GridModel &drivers, const QString &file = path());

// The names in the file, blank lines left out; an empty list when there is
// no file. Throws EReadError for a file too large or not text, FqException
// when it cannot be read.
QStringList read(const QString &file = path());

} // namespace DriverNameList
