#pragma once
// One tyre record as the tyre dialog holds it, the row its OK writes with
// the mileage worked out there, and hiding the tyres no longer in use.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "modules/records/recordcells.h"

class GridModel;

struct TireEntry {
    QString maker, model, size, serialNo;
    OptionalDate dateFrom, dateTo;
    QString odometerFrom, odometerTo, location, operation, tread, air;
    QString distance; // the Mileage cell as the dialog shows it; OK never reads it
    bool inUse = false;
    QString comment; // lines joined by LF
};

// The dialog's fields for an edit of `row`. Throws EConvertError for a Date
// From or Date To cell that is no date.
TireEntry tireEntryFromRow(const GridModel &grid, int row, const QDate &today);

// The fifteen cells OK writes; nullopt while Maker or Operation is empty.
// Both odometers are checked before anything is to be written: a filled one
// that is no number throws EConvertError naming it. Mileage is To - From as
// the shortest number text (negative too), empty when either is empty.
std::optional<QStringList> tireRowCells(const TireEntry &entry);

// Hide Inactive Tire Records: a row shows exactly when its Status is ticked.
void hideInactiveTires(GridModel &grid);
