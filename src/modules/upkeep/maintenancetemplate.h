#pragma once
// A maintenance template ("*.mtemp"): a list of planned tasks, one line each,
// from which the templates window creates maintenance rows in one step. The
// file is the lines in UTF-16LE with the mark FF FE, each ended by CR LF.
// Older or hand-made copies in UTF-16BE, UTF-8 or 8-bit text read as well.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class ValueList;

namespace MaintenanceTemplate {

// A template is a short list: anything bigger is refused unread.
constexpr qint64 MaxFileSize = 1024 * 1024;

// The file's bytes for the lines; an empty list is the mark alone.
QByteArray bytes(const QStringList &lines);

// The lines of a template's bytes: lines end at CR LF, CR, LF or U+2028, a
// NUL ends the text and a final line break starts no empty line. `path`
// names the file in errors. Throws EReadError for bytes that are no template
// (cut in the middle of a character, a broken character, binary data).
QStringList parse(const QByteArray &bytes, const QString &path);

// The lines of the file. Throws EReadError for a file too large or no
// template, FqException when it cannot be read or does not exist.
QStringList read(const QString &path);

// Writes the lines through a temporary file renamed into place, so a failure
// leaves the old file whole. Throws FqException.
void write(const QStringList &lines, const QString &path);

// The name Save As writes: ".mtemp" appended unless the name already ends in
// "mtemp" exactly (letter case counting, dot or not).
QString saveAsName(const QString &chosen);

// The order of the window's list: alphabetic, letter case aside (and then
// by case, so the order is fixed).
bool listsBefore(const QString &a, const QString &b);
// Where a line added to a list in that order takes its place (after its
// equals).
qsizetype sortedPosition(const QStringList &lines, const QString &line);

// The items on offer: every maintenance task name of the value list (ID
// exactly "3"), as its task type, " - " and its shown text, in table order.
QStringList candidates(const ValueList &list);

// The maintenance rows the lines create, in list order, empty lines
// skipped: the date in the short date format, the odometer text as typed,
// Task Type "!!Template!!", the whole line as Task Name, Cost "0", the other
// cells empty.
QVector<QStringList> entryRows(const QStringList &lines, const QDate &date,
                               const QString &odometer);

} // namespace MaintenanceTemplate
