#pragma once
// The logbook's two note files: the general notes "log.dat" beside the
// program and the open vehicle's notes beside its files ("_log.dat").
// Each holds a memo's text as UTF-16LE with its mark, CR LF between lines
// and no line break after the last line unless the text ends with one.
#include <QByteArray>
#include <QString>

// Larger note files are refused rather than read.
inline constexpr qint64 kLogbookMaxBytes = qint64(16) << 20;

// The file's bytes for a memo's text (lines separated by LF, CR LF or CR).
QByteArray logbookBytes(const QString &text);

// The text for the memo, lines separated by LF: empty when the file does not
// exist; a write of the notes cut off is finished first. Takes any
// byte-order mark, UTF-8 without one and 8-bit text. Throws FqException when
// the file cannot be read or is too large.
QString readLogbookFile(const QString &path);

// Writes the general notes and the vehicle's notes as one set: both files or
// neither, even when the program is killed between their renames (see
// finishInterruptedLogbookWrite). A file whose path is empty is left out.
// Throws FqException.
void writeLogbookFiles(const QString &generalPath, const QString &generalText,
                       const QString &vehiclePath, const QString &vehicleText);

// Finishes a write of both note files cut off between its renames: before
// each read and write of either.
void finishInterruptedLogbookWrite();
