#pragma once
// The import of the other car program's (Pellworth's) fuel, maintenance and
// payment exports: comma-separated text, a header line first, read into a
// staging grid whose rows are then mapped, by field position, into new rows
// of the fuel, maintenance or payment grid. A file is taken whole or not at
// all: every row is mapped and checked before the first one is appended.
#include <QDate>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "grid/gridmodel.h"
#include "vehicle/steps.h"
#include "vehicle/workspace.h"

enum class PellworthKind { Fuel, Maintenance, Payment };

// The fuel export's fields (NextGrid3, 28 columns); those the import uses.
namespace PellworthFuelCol {
enum Index : int {
    Date = 0,
    Odometer = 1,
    Quantity = 2,
    FuelType = 3,
    FuelStation = 4,
    UnitPrice = 5,
    FullFillup = 6,
    Average = 7,
    StationName = 10, // stands before the station's place in Fuel Station
    TotalPrice = 11,
    Distance = 18,
    LastOdometer = 25,
    Invoice = 27,
    Count = 28
};
}

// The maintenance export's fields (NextGrid4, 29 text columns).
namespace PellworthMaintenanceCol {
enum Index : int {
    TaskName = 1,
    TaskType = 2,
    Date = 3,
    Odometer = 4,
    Cost = 7,
    Comment = 9,
    Done = 12,
    Recurring = 17,
    Count = 29
};
}

// The payment export's fields (NextGrid5, 23 text columns).
namespace PellworthPaymentCol {
enum Index : int {
    Group = 1,
    Date = 2,
    Cost = 5,
    Comment = 6,
    Item = 14,
    Reminder = 16, // "Y" in the export; the import sets no reminder
    Count = 23
};
}

QVector<GridColumn> pellworthFuelColumns();
QVector<GridColumn> pellworthMaintenanceColumns();
QVector<GridColumn> pellworthPaymentColumns();
QVector<GridColumn> pellworthColumns(PellworthKind kind);

// The grid the records go to.
Module pellworthTarget(PellworthKind kind);

// The mappings, from row `row` of a staging grid, which stood on line `line`
// of the file (counted from 1, the header line first), to the cells of a new
// record, in FuelCol, MaintenanceCol or PaymentCol order. An empty date is
// `today`. Throws EConvertError naming the line and the field (counted from
// 1) for a date that does not read in the short date format, for the fuel
// export a field 2 (Odometer) that is no number, for the maintenance export
// a field 13 (Done) that is neither empty nor a boolean.
// `previousOdometer` is the Odometer of the record before ("0" for the
// first), the Last Odometer of a record whose own is empty; `odometer` gets
// this record's.
QStringList pellworthFuelCells(const GridModel &staging, int row, int line,
                               const QString &previousOdometer, const QDate &today,
                               QString *odometer);
QStringList pellworthMaintenanceCells(const GridModel &staging, int row, int line,
                                      const QDate &today);
QStringList pellworthPaymentCells(const GridModel &staging, int row, int line,
                                  const QDate &today);

// Progress of a long import, from 0 to 1.
using ImportProgress = std::function<void(double done)>;

struct PellworthFile {
    bool empty = false; // the file holds no line at all, not even a header
    // The new rows, in file order, in the columns of the kind's grid (never null).
    std::unique_ptr<GridModel> records;
};

// Largest export the import reads.
inline constexpr qint64 kPellworthMaxBytes = qint64(512) << 20;

// Reads the file in one pass, 1,024 lines at a time through
// `staging` (its columns set by the kind; fields past them dropped), and
// maps every line but the header into the records; `staging` is left
// empty. So the memory taken is that of the records, not of the file's text
// too. Nothing outside `staging` changes. Throws FqException, and
// std::bad_alloc when the records do not fit in memory.
PellworthFile readPellworthFile(GridModel &staging, PellworthKind kind, const QString &path,
                                const QDate &today, const ImportProgress &progress = {});

// What each import runs once its records are in: the chain its own module
// runs after its dialog.
std::span<const Step> pellworthChain(PellworthKind kind);

// Moves the records (a grid of the kind's grid's columns) into the kind's
// grid in one insert, then runs its chain.
void appendPellworthRecords(Workspace &ws, PellworthKind kind, GridModel &records);
