#pragma once
// How the record dialogs turn a grid cell into a field and back: a date that
// may be left out (a check box beside its picker), a memo's lines, and a
// figure that has to read as a number before anything is written.
#include <QDate>
#include <QString>
#include <span>

#include "base/formatconversion.h"

class GridModel;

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

// Writes `cells`, from the first column on, into the grid's `row` as an edit
// of that record: a cell takes its text only where the text holds another
// value than the cell, so an OK that changes nothing writes nothing and
// marks nothing, and a cell whose value stays keeps its text byte for byte.
// A date column of `values` (not free text) compares as dates with their
// times where both texts read as dates in the formats in force, so a date
// only shown again in other formats is no change; every other text
// compares as it stands. Returns whether any cell was written.
bool editRowCells(GridModel &grid, int row, std::span<const QString> cells,
                  std::span<const ValueColumn> values);
