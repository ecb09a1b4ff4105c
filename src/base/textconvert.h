#pragma once
// Numbers and dates read from a text a user typed or a cell holds, through
// the format settings in force. A text that does not read throws
// EConvertError with the message the logs and error boxes show.
#include <QDateTime>
#include <QString>

// "'<text>' is not a valid floating point value"
double strToFloat(const QString &text);
// "'<text>' is not a valid integer value"; decimal or "0x" hex digits.
int strToInt(const QString &text);
// A date, optionally followed by a time; "'<text>' is not a valid date and time".
QDateTime strToDateTime(const QString &text);
// The date part of strToDateTime; "'<text>' is not a valid date".
QDate strToDate(const QString &text);

// `v` itself when it is a finite number: a figure out of the range of a
// double throws EOverflow "Floating point overflow" and an undefined one
// EInvalidOp, so that no "INF" or "NAN" reaches a cell or a caption.
double checkedFinite(double v);
