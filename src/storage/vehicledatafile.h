#pragma once
// The vehicle-data file (<base>.vdt): the twenty-five fixed fields of the
// vehicle-data page, one per line, UTF-16LE with the mark FF FE and CR LF
// after every line. Files with a UTF-16BE or UTF-8 mark, and unmarked ones,
// are read as well.
#include <QByteArray>
#include <QString>
#include <array>

namespace VehicleDataFile {

inline constexpr int Lines = 25;
using Fields = std::array<QString, Lines>;

// Larger files are no vehicle-data file and are refused unread.
inline constexpr qint64 MaxBytes = 1024 * 1024;

// The fields of the file at `path`: lines past the 25th are ignored, missing
// lines read as empty, and a missing file gives 25 empty fields. Control
// characters are dropped (the fields are single-line). Throws EReadError for
// a file that is too large, binary or cut in the middle of a character, and
// FqException when it cannot be read.
Fields read(const QString &path);
Fields parse(const QByteArray &bytes, const QString &path);

// The file's bytes for these fields; a line break inside a field becomes a
// blank so the file keeps its 25 lines, and other control characters are
// dropped as the reader drops them. Throws EInOutError when the file would
// be larger than the reader takes (MaxBytes).
QByteArray encode(const Fields &fields);

// Writes the file through a temporary file renamed into place. Throws
// FqException; the old file is then left as it was.
void write(const QString &path, const Fields &fields);

} // namespace VehicleDataFile
