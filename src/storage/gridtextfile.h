#pragma once
// The table file of the program: one grid row per line, cells in column-index
// order separated by ";", "|" for a line break inside a cell, UTF-16LE with a
// byte-order mark and CR LF line ends. The reader also takes big-endian and
// 8-bit files and any separator (the foreign imports pass ",").
#include <QByteArray>
#include <QChar>
#include <QString>
#include <functional>

class GridModel;
class QIODevice;

// What the reader does with the fields of a line beyond the grid's columns:
// stop the load (the program's own files), or drop them without notice (the
// foreign imports). Dropped fields are not kept, so a line of a million
// separators costs no more memory than a short one.
enum class ExtraFields { Refuse, Drop };

// Writes every row (hidden rows too) through a temporary file renamed into
// place (see platform::replaceFileWith), so a failure leaves the old file
// whole. Throws FqException.
void SaveGridToTextFile(const GridModel &grid, const QString &path, QChar sep = u';');

// The bytes SaveGridToTextFile would write, built in memory (for files that
// are transformed before they reach the disk, like the scrambled drivers).
QByteArray GridToTextBytes(const GridModel &grid, QChar sep = u';');

// Writes the grid text file's bytes to an open device; `path` names the file
// in errors (never a temporary file standing in for it). Throws FqException
// with the system's reason.
void WriteGridToDevice(const GridModel &grid, QIODevice &device, const QString &path,
                       QChar sep = u';');

// Replaces every row of the grid by the rows of the file. A line with more
// fields than the grid has columns stops the load with "Cell out of bounds
// (c, r)"; an integer cell that is no integer stops it with "'x' is not a
// valid integer value"; either is prefixed with the file's name and the line,
// "Golf.fqm, line 3: ". The rows read before stay. A missing or unreadable
// file throws before the grid changes. Throws FqException.
// `lastLineOpen`, when given, is set when the file's last line has no line
// end or the file ends in half a character: a file cut short (a copy or a
// write that stopped), whose last row may be incomplete.
void LoadGridFromTextFile(GridModel &grid, const QString &path, QChar sep = u';',
                          bool *lastLineOpen = nullptr,
                          ExtraFields extra = ExtraFields::Refuse);

// Whether `head`, the first bytes of a file, may begin a grid text file: its
// characters (UTF-16 after the mark, else one per byte) hold no NUL, which
// archives, pictures and other binary files hold in their first bytes and
// no text this program writes holds.
bool mayBeGridText(const QByteArray &head);

// Why the file at `path` is not to be read as a grid text file: its first
// 64 KiB fail mayBeGridText ("Cannot open file \"<path>\". It holds binary
// data, ..."). Empty when it may be one, and when it cannot be read at all
// (the load then says why).
QString gridTextRefusal(const QString &path);

// The same reader over bytes already in memory (tests, fuzzing, imports);
// tests pass a small block size to cross the reader's block boundaries.
void LoadGridFromTextBytes(GridModel &grid, const QByteArray &bytes, QChar sep = u';',
                           int blockSize = 64 * 1024, ExtraFields extra = ExtraFields::Refuse);

// Reads the text `device` gives (a file's bytes, or text decoded as it is
// read; `path` names it in errors) in one pass, handing the rows on in
// batches so that the whole text is never held: whenever the grid holds
// `batchRows` rows or more, and at the end when it holds any, `batch(line)`
// is called, `line` being the file's line (counted from 1) of the grid's
// first row; the rows are dropped after it. Fields beyond the columns go as
// `extra` says. Throws FqException, and whatever `batch` throws.
void LoadGridInBatches(GridModel &grid, QIODevice &device, const QString &path, QChar sep,
                       ExtraFields extra, int batchRows,
                       const std::function<void(int line)> &batch);

// The bytes of the file at `path`, already read (and unscrambled): errors name
// the file and the line as LoadGridFromTextFile's do.
void LoadGridFromFileBytes(GridModel &grid, const QByteArray &bytes, const QString &path,
                           QChar sep = u';', ExtraFields extra = ExtraFields::Refuse);
