#pragma once
// The report settings file (".flx"): the parameter panel's 28 lines,
// UTF-16LE with the mark FF FE, every line ended by CR LF. Item indexes are
// decimal integers (-1: nothing chosen), radio buttons "1" or "0". The
// record of the formats the operands were written in follows as a section
// "[Formats]" of the settings files' dialect.
#include <QString>
#include <QStringList>

#include "flexreport/flexpanel.h"

inline constexpr int FlexFileLines = 28;
// A settings file is a few hundred bytes; anything far larger is no such file.
inline constexpr qint64 FlexFileMaxBytes = 64 * 1024;

// The 28 lines of the panel, in file order.
QStringList flexFileLines(const FlexPanelState &panel);

// The panel a file's lines describe, every line checked before any is
// taken: fewer than 28 lines or an index line that is no integer throws
// EConvertError / EReadError and takes nothing. Lines after the 28th are
// ignored. The radio lines are taken as written ("1" checked, anything else
// not); of two checked in one group the later one wins.
FlexPanelState flexPanelFromLines(const QStringList &lines);

// Reads and checks a whole file; throws FqException when it cannot be read
// or is no report settings file. Operands written in other formats than
// those in force (as its record says; without one, as files without a
// record read) are carried over into them; those on a free-text column stay
// as typed, as its cells do, and so do those that are no value of their
// column's kind in the formats they were written in.
FlexPanelState readFlexReportFile(const QString &path);

// `name` with ".flx" appended unless it ends in exactly ".flx"; the same
// rule with ".bmp" for chart pictures.
QString withExtension(const QString &name, const QString &extension);

// Replaces the file at `path` by `bytes` through a temporary file, so that a
// failed write keeps the old file. Throws EFCreateError on failure.
void replaceReportFile(const QString &path, const QByteArray &bytes);

// Writes the panel to `path`, replacing the file through a temporary one so
// that a failed write keeps the old file. Throws EFCreateError on failure.
void writeFlexReportFile(const QString &path, const FlexPanelState &panel);

// The folder "report" in the program folder, where the file dialogs start.
QString flexReportFolder();
