/*
 * Keeps the all-vehicle comparison table and its files: the grid's column set, the paths of the
 * table, its format record and the inactive list, and VehicleComparison's commands on them. Every
 * read and write first finishes a change cut off through the journal. Writes then go through one
 * FileSetWriter, so the table, its formats and, when given, the inactive list change together.
 * statSaving reloads before it writes. toggleActivity and deleteRow refuse while the last read
 * failed; otherwise they change the grid in memory, write, and undo the in-memory change when the
 * write throws, so the grid keeps showing what the file holds.
 */
#include "reports/comparison.h"

#include <QDir>
#include <QFileInfo>

#include "base/fqexception.h"
#include "grid/columntable.h"
#include "platform/platform.h"
#include "storage/filesetwriter.h"
#include "storage/inactivevehicles.h"
#include "storage/recordedformats.h"
#include "storage/wholetablefile.h"
#include "vehicle/workspace.h"

QVector<GridColumn> comparisonColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    using S = SortKind;
    // The entries stand in ComparisonCol's order, VehicleName at 0 to InactiveVehicle at 14,
    // because every function below addresses cells by those indices; a column moved here must move
    // in the enum too.
    return columnsFrom({
        {"NxTextColumn1", "Vehicle Name", K::Text, F::None, false, 120, S::Alphabetic},
        {"NxTextColumn2", "Distance", K::Text, F::None, false, 75, S::Numeric},
        {"NxTextColumn3", "Fuel Quantity", K::Text, F::None, false, 90, S::Numeric},
        {"NxTextColumn4", "Total Cost", K::Text, F::None, false, 75, S::Numeric},
        {"NxTextColumn5", "Average Cost", K::Text, F::None, false, 90, S::Numeric},
        {"NxTextColumn6", "Fuel Consumption", K::Text, F::None, false, 115, S::Numeric},
        {"NxTextColumn7", "Fuel Cost", K::Text, F::None, false, 70, S::Numeric},
        {"NxTextColumn8", "Maintenance Cost", K::Text, F::None, false, 115, S::Numeric},
        {"NxTextColumn9", "Payment Cost", K::Text, F::None, false, 95, S::Numeric},
        {"NxTextColumn10", "Part Cost", K::Text, F::None, false, 70, S::Numeric},
        {"NxTextColumn11", "Vehicle Health Index", K::Text, F::None, false, 135, S::Numeric},
        {"NxTextColumn12", "Next Due Date", K::Text, F::None, false, 100, S::Alphabetic},
        {"NxTextColumn13", "Next Due Odometer", K::Text, F::None, false, 125, S::Alphabetic},
        {"NxTextColumn14", "Actual Odometer", K::Text, F::None, false, 110, S::Alphabetic},
        {"NxCheckBoxColumn1", "Inactive Vehicle", K::CheckBox, F::None, false, 110, S::Boolean},
    });
}

namespace ComparisonTable {

QString path() {
    return platform::programFile(QStringLiteral("alldata.dat"));
}

QString layoutPath() {
    return platform::programFile(QStringLiteral("alldata.ini"));
}

namespace {
QString journalPath() {
    return platform::programFile(QStringLiteral(".alldata.journal"));
}

// The table, its record of formats and the list of inactive vehicles.
QStringList files() {
    // The journal of a write and the finishing of a cut-off one both take this list, so they agree
    // on which files form the set; the inactive list is in it even when a write leaves that file
    // alone.
    return {path(), InactiveVehicles::path(), layoutPath()};
}
} // namespace

TableFormats formats() {
    return {layoutPath(), ComparisonCol::ValueColumns};
}

void finishInterruptedChange() {
    finishInterruptedWrite(journalPath(), FileSetWriter::oneOf(files()),
                           QStringLiteral("A change of the vehicle comparison"));
}

QStringList inactiveVehicles() {
    finishInterruptedChange();
    return InactiveVehicles::read();
}

// The table with its record of formats, and with `inactive` the list of
// inactive vehicles: all or none.
static void write(const GridModel &table, const QStringList *inactive = nullptr) {
    // A journal left by a cut-off change is settled before this write sets up its own.
    finishInterruptedChange();
    FileSetWriter writer;
    writer.setJournal(journalPath(), files());
    writer.addGrid(table, path());
    RecordedFormats::stage(writer, formats().recordFile);
    // Without `inactive` the list file is not staged and keeps its bytes, which is what deleteRow
    // and statSaving rely on.
    if (inactive)
        writer.addBytes(InactiveVehicles::bytes(*inactive), InactiveVehicles::path());
    writer.commit();
}

} // namespace ComparisonTable

void upsertVehicleRow(GridModel &table, const QString &key, const VehicleSummaryValues &v,
                      const QString &actualOdometer) {
    using namespace ComparisonCol;
    // In column order from Distance to ActualOdometer, so figures[c - Distance] is column c's
    // text; the health index gains its sign here, 75 becoming "75%".
    const QString figures[] = {
        v.Distance,    v.FuelQuantity,    v.TotalCost,   v.AverageCost, v.FuelConsumption,
        v.FuelCost,    v.MaintenanceCost, v.PaymentCost, v.PartCost,    v.VehicleHealthIndex + u'%',
        v.NextDueDate, v.NextDueOdometer, actualOdometer};
    auto write = [&](int row) {
        for (int c = Distance; c <= ActualOdometer; ++c)
            table.setCell(row, c, figures[c - Distance]);
    };
    bool found = false;
    for (int r = 0; r < table.rows(); ++r) {
        // Every row of the name: a table holding it twice keeps both current.
        if (table.cellView(r, VehicleName) == key) {
            write(r);
            found = true;
        }
    }
    if (found)
        return;
    // The new row takes its name from the values, not from `key`, and its Inactive cell is left as
    // addRow makes it.
    const int row = table.addRow();
    table.setCell(row, VehicleName, v.VehicleName);
    write(row);
}

QStringList inactiveVehicleNames(const GridModel &table) {
    QStringList names;
    for (int r = 0; r < table.rows(); ++r)
        if (table.checked(r, ComparisonCol::InactiveVehicle))
            names << table.cell(r, ComparisonCol::VehicleName);
    return names;
}

ComparisonLook comparisonLook(const GridModel &table, int row, const QDate &today) {
    using namespace ComparisonCol;
    // The checks run in a fixed order: inactive wins over everything, an overdue date is returned
    // before any odometer is read, and only then do both odometers decide.
    if (table.checked(row, InactiveVehicle))
        return ComparisonLook::Inactive;
    auto unreadable = [&](int col) {
        return EConvertError(QStringLiteral("'%1' is not a valid %2")
                                 .arg(table.cell(row, col), col == NextDueDate
                                                                ? QStringLiteral("date")
                                                                : QStringLiteral("floating point "
                                                                                 "value")));
    };
    // An empty date cell skips the date test; a due date equal to today is not yet overdue.
    if (!table.cellView(row, NextDueDate).isEmpty()) {
        const std::optional<QDate> due = table.date(row, NextDueDate);
        if (!due)
            throw unreadable(NextDueDate);
        if (today > *due)
            return ComparisonLook::Overdue;
    }
    // Either odometer empty gives Plain, even with a due date still ahead.
    if (table.cellView(row, NextDueOdometer).isEmpty() ||
        table.cellView(row, ActualOdometer).isEmpty())
        return ComparisonLook::Plain;
    const std::optional<double> due = table.tryNumber(row, NextDueOdometer);
    if (!due)
        throw unreadable(NextDueOdometer);
    const std::optional<double> actual = table.tryNumber(row, ActualOdometer);
    if (!actual)
        throw unreadable(ActualOdometer);
    // Beyond, not reaching, counts: a due odometer of 15000 with an actual 15200 gives Overdue,
    // with exactly 15000 InTime.
    return *actual > *due ? ComparisonLook::Overdue : ComparisonLook::InTime;
}

VehicleComparison::VehicleComparison() : table(comparisonColumns()) {}

// The read runs inside readState_, whose error() is what loadError returns and what
// refuseUnlessWritable checks; the failure message names the file with native separators.
void VehicleComparison::reload(QString *note) {
    const QString file = ComparisonTable::path();
    readState_.reload(table, [&] {
        ComparisonTable::finishInterruptedChange();
        return loadWholeTable(
            table, file, ComparisonTable::MaxFileSize,
            [&](const QString &reason) {
                return QStringLiteral(
                           "The vehicle comparison table \"%1\" cannot be read: %2. It is "
                           "not written until the file reads, so no row of it is lost.")
                    .arg(QDir::toNativeSeparators(file), reason);
            },
            ComparisonTable::formats(), note);
    });
}

void VehicleComparison::refuseUnlessWritable() const {
    if (!readState_.error().isEmpty())
        throw EReadError(readState_.error());
}

void VehicleComparison::statSaving(const QString &key, const VehicleSummaryValues &values,
                                   const QString &actualOdometer) {
    // Reloading first writes the row into the rows the file holds now, not into what this window
    // read earlier; a failed read throws before anything is changed, its message extended with the
    // vehicle's name.
    try {
        reload();
    } catch (const FqException &e) {
        throw EReadError(e.message() +
                         QStringLiteral(" The figures of \"%1\" were not stored in it.")
                             .arg(values.VehicleName));
    }
    upsertVehicleRow(table, key, values, actualOdometer);
    ComparisonTable::write(table);
}

bool VehicleComparison::toggleActivity(int row, Workspace &ws) {
    refuseUnlessWritable();
    const int col = ComparisonCol::InactiveVehicle;
    // The mark is flipped in memory first because inactiveVehicleNames builds the list from the
    // grid; on any failure the old mark is put back and the exception goes on.
    const bool was = table.checked(row, col);
    table.setChecked(row, col, !was);
    try {
        // Both files or neither: the list always names the table's marks.
        const QStringList inactive = inactiveVehicleNames(table);
        ComparisonTable::write(table, &inactive);
    } catch (...) {
        table.setChecked(row, col, was);
        throw;
    }
    ws.disabledList.clear();
    // The workspace's list is read back from the file just written, through inactiveVehicles,
    // rather than taken from `inactive`.
    ws.disabledList = ComparisonTable::inactiveVehicles();
    return isInactiveVehicle(ws.disabledList, ws.vehicleName());
}

void VehicleComparison::deleteRow(int row) {
    refuseUnlessWritable();
    // The row's texts are copied before deleting so a failed write can put the row back at the
    // same index.
    QStringList cells;
    for (int c = 0; c < table.columns(); ++c)
        cells << table.cell(row, c);
    table.deleteRow(row);
    try {
        ComparisonTable::write(table);
    } catch (...) {
        // The row stays shown as long as the file still holds it.
        table.insertRow(row);
        for (int c = 0; c < table.columns(); ++c)
            table.setCell(row, c, cells.at(c));
        throw;
    }
}
