#pragma once
// The all-vehicle comparison: one row per vehicle the user has saved, with
// its totals, consumption, health index, next due date and odometer and an
// "inactive" mark, kept in "alldata.dat" beside the program. A save rewrites
// the open vehicle's row; the comparison window marks vehicles inactive
// (listed in "dis_vehicle.dat") and deletes rows.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "grid/gridmodel.h"
#include "storage/wholetablefile.h"

class Workspace;
struct VehicleSummaryValues;

namespace ComparisonCol {
enum Index : int {
    VehicleName, // the row's key; sorts alphabetically
    Distance,    // Distance to PartCost sort numerically
    FuelQuantity,
    TotalCost,
    AverageCost,
    FuelConsumption,
    FuelCost,
    MaintenanceCost,
    PaymentCost,
    PartCost,
    VehicleHealthIndex, // "75%"; sorts by its figure
    NextDueDate,        // NextDueDate to ActualOdometer sort alphabetically
    NextDueOdometer,
    ActualOdometer,
    InactiveVehicle, // check box
    Count
};

// The cells that hold dates and numbers, read and carried over to other
// formats by their kind (the health index is shown with its "%" and stays).
inline constexpr ValueColumn ValueColumns[] = {
    {Distance, ValueKind::Number},        {FuelQuantity, ValueKind::Number},
    {TotalCost, ValueKind::Number},       {AverageCost, ValueKind::Number},
    {FuelConsumption, ValueKind::Number}, {FuelCost, ValueKind::Number},
    {MaintenanceCost, ValueKind::Number}, {PaymentCost, ValueKind::Number},
    {PartCost, ValueKind::Number},        {NextDueDate, ValueKind::Date},
    {NextDueOdometer, ValueKind::Number}, {ActualOdometer, ValueKind::Number}};
} // namespace ComparisonCol

QVector<GridColumn> comparisonColumns();

namespace ComparisonTable {

QString path();       // "alldata.dat" in the program folder
QString layoutPath(); // "alldata.ini" in the program folder, which also records
                      // the formats the table was written in
TableFormats formats();
inline const QString LayoutSuffix = QStringLiteral("TASK");

// One line per vehicle ever saved: anything bigger is refused.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// A change of a vehicle's activity writes the table, its record of formats
// and "dis_vehicle.dat" as one set. A write of them cut off between its
// renames (the program killed, or another copy of the program still at it)
// is finished here, before every read and write of any of them.
void finishInterruptedChange();

// The inactive vehicles (InactiveVehicles::read), read once a change cut
// off is finished. Throws FqException.
QStringList inactiveVehicles();

} // namespace ComparisonTable

// Writes the vehicle's figures into every row whose Vehicle Name is `key`,
// code unit by code unit (so a name differing in case is another vehicle);
// the name and the Inactive mark stay. With no such row, appends one named
// `values.VehicleName`, not inactive. `actualOdometer` is the fuel grid's
// Odometer footer as it shows.
void upsertVehicleRow(GridModel &table, const QString &key, const VehicleSummaryValues &values,
                      const QString &actualOdometer);

// The Vehicle Names of the inactive rows, in row order.
QStringList inactiveVehicleNames(const GridModel &table);

// How a row is drawn, whatever the column: an inactive vehicle grey and
// struck out; one whose Next Due Date is before today, or whose Actual
// Odometer is beyond its Next Due Odometer, red; one with both odometers and
// neither, black; else the grid's own colours.
enum class ComparisonLook { Plain, Inactive, Overdue, InTime };
// Throws EConvertError when the due date or an odometer that decides the
// look does not read (the view leaves such a row uncoloured).
ComparisonLook comparisonLook(const GridModel &table, int row, const QDate &today);

// The comparison table with its files. A table file that cannot be read
// leaves the table empty and every command that would write it refuses,
// saying why, until the file reads again or is gone: one bad read never
// erases the rows of every other vehicle.
class VehicleComparison {
public:
    VehicleComparison();

    GridModel table;

    // Reads "alldata.dat" into the table when it exists (a change cut off
    // finished first); without the file the table keeps its rows. Throws
    // EReadError when it cannot be read. `note`: as loadWholeTable gives it.
    void reload(QString *note = nullptr);
    // The reason the last read failed; empty when the table may be written.
    QString loadError() const { return readState_.error(); }

    // `StatSaving`: reloads the table, writes the open vehicle's row and the
    // file. Throws EReadError, writing nothing, when the file cannot be read.
    void statSaving(const QString &key, const VehicleSummaryValues &values,
                    const QString &actualOdometer);

    // Inverts the row's Inactive mark, writes the table and the list of
    // inactive vehicles (both or neither) and reloads the workspace's list
    // from that file. Returns whether the open vehicle is on it now.
    bool toggleActivity(int row, Workspace &ws);

    // Deletes the row and writes the table; the list of inactive vehicles
    // stays as it is.
    void deleteRow(int row);

    // Throws EReadError with the reason when the table may not be written.
    void refuseUnlessWritable() const;

private:
    TableReadState readState_;
};
