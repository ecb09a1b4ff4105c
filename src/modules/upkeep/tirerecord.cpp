/*
 * Moves a tyre record between a grid row and the TireEntry the tyre dialog edits, builds the list
 * of cells that OK writes, and hides rows by their Status box. Reading goes through the TireCol
 * column names, while writing returns a fixed order of fifteen cells.
 */
#include "modules/upkeep/tirerecord.h"

#include "grid/gridmodel.h"
#include "modules/trips/tripcost.h"
#include "vehicle/tirecolumns.h"

TireEntry tireEntryFromRow(const GridModel &grid, int row, const QDate &today) {
    using namespace TireCol;
    auto cell = [&](int col) { return grid.cell(row, col); };
    TireEntry e;
    e.maker = cell(Maker);
    e.model = cell(Model);
    e.size = cell(Size);
    e.serialNo = cell(SerialNo);
    e.dateFrom = optionalDateFromCell(cell(DateFrom), today);
    e.dateTo = optionalDateFromCell(cell(DateTo), today);
    e.odometerFrom = cell(OdometerFrom);
    e.odometerTo = cell(OdometerTo);
    e.location = cell(Location);
    e.operation = cell(Operation);
    e.tread = cell(Tread);
    e.air = cell(Air);
    // Copied for display only: tireRowCells works Mileage out again from the two odometers.
    e.distance = cell(Mileage);
    // Status is read as a checkbox here and written back as the text True or False.
    e.inUse = grid.checked(row, Status);
    e.comment = memoText(cell(Comment));
    return e;
}

std::optional<QStringList> tireRowCells(const TireEntry &e) {
    if (e.maker.isEmpty() || e.operation.isEmpty())
        return std::nullopt;
    // Both odometers are checked before the list is built, so a bad one throws before any cell
    // exists to be written.
    checkNumberIfFilled(QStringLiteral("Odometer From"), e.odometerFrom);
    checkNumberIfFilled(QStringLiteral("Odometer To"), e.odometerTo);
    return QStringList{e.maker,
                       e.model,
                       e.size,
                       e.serialNo,
                       optionalDateCell(e.dateFrom),
                       optionalDateCell(e.dateTo),
                       e.odometerFrom,
                       e.odometerTo,
                       e.location,
                       e.operation,
                       e.tread,
                       e.air,
                       tripDistance(e.odometerFrom, e.odometerTo).value_or(QString()),
                       e.inUse ? QStringLiteral("True") : QStringLiteral("False"),
                       memoCell(e.comment)};
}

void hideInactiveTires(GridModel &grid) {
    // Every row is set, so a row that was hidden earlier shows again once its Status is ticked.
    for (int r = 0; r < grid.rows(); ++r)
        grid.setRowVisible(r, grid.checked(r, TireCol::Status));
}
