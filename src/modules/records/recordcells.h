#pragma once
// How the record dialogs turn a grid cell into a field and back: a date that
// may be left out (a check box beside its picker), a memo's lines, and a
// figure that has to read as a number before anything is written.
#include <QDate>
#include <QString>

// A date field with its check box: ticked with the cell's date, or clear
// with `today` standing in the (disabled) picker.
struct OptionalDate {
    bool on = false;
    QDate date;
};

// An empty cell gives a clear box on `today`. Throws EConvertError for a
// cell that does not read as a date (a time after it is allowed).
OptionalDate optionalDateFromCell(const QString &cell, const QDate &today);
// The short date of the moment when ticked, else the empty text: a
// disabled picker stores nothing.
QString optionalDateCell(const OptionalDate &d);

// A memo's text as a cell keeps it: its lines joined by CR LF.
QString memoCell(const QString &text);
// A memo cell as the memo shows it: lines joined by LF.
QString memoText(const QString &cell);

// A figure field that feeds a sum: blanks (a text of spaces) count as
// nothing; any other text must read as a number in the format in force.
// Throws EConvertError naming the field ("<caption>: '<text>' is not a
// valid floating point value").
void checkFigure(const QString &caption, const QString &text);
// A field that must read as a number when it is filled (an odometer).
void checkNumberIfFilled(const QString &caption, const QString &text);
