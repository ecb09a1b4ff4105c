#pragma once
// The fill-ups of a navigation fuel log (iGO Primo): one line per fill-up,
// fields separated by ";", no header: the date as the integer
// year * 65536 + month * 256 + day, the previous and the actual odometer,
// the quantity and the unit price. Fields after the fifth are dropped.
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"

namespace PrimoCol {
enum Index : int { Date, PreviousOdometer, ActualOdometer, Quantity, UnitPrice, Count };
}

// The import window's grid (NextGrid1): five text columns.
QVector<GridColumn> primoColumns();

// The date of a log line's first field; nullopt when it is no integer or no
// valid date (month 13, day 0, 30 February ...).
std::optional<QDate> decodePrimoDate(QStringView field);

// Largest fuel log read.
inline constexpr qint64 kPrimoMaxBytes = qint64(64) << 20;

struct PrimoLog {
    QList<int> skippedLines; // lines (from 1) whose date did not decode
};

// Replaces the rows of `grid` (columns as primoColumns()) by the fill-ups of
// the file, each date written in the short date format. Blank lines are
// passed over; a line whose date does not decode is left out and listed.
// Throws FqException when the file cannot be read; the grid then stays.
PrimoLog loadPrimoLog(GridModel &grid, const QString &path);

// The same over bytes already read.
PrimoLog loadPrimoLogBytes(GridModel &grid, const QByteArray &bytes, const QString &path);

// A fresh new refuelling from row `row`: its date, odometers, quantity and
// unit price; every other field as a new entry has it.
FuelEntry primoFuelEntry(const GridModel &grid, int row);
