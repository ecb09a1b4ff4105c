/*
 * Turns fuel grid rows into FuelEntry records and back, and supplies the ordering and dialog
 * arithmetic those edits need. fuelEntryFromRow reads a row as text plus parsed date, condition
 * and check boxes; fuelRowCells formats an entry into a full cell list, computing Distance;
 * writeFuelRow then edits or appends that list. Average is never overwritten there: an edit keeps
 * the grid's current value, and a new row leaves it unwritten. firstRefuelling takes
 * RefuellingIndex's order and can judge a row by the key it is about to get, which both
 * fuelRowCells and applyFirstDistanceSwitch rely on.
 */
#include "modules/fuel/fuelrecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "base/typedsum.h"
#include "grid/gridmodel.h"
#include "modules/calculators/calculators.h"
#include "modules/fuel/refuellingindex.h"
#include "modules/records/amounts.h"
#include "modules/records/recordcells.h"
#include "vehicle/fuelcolumns.h"

FuelEntry fuelEntryFromRow(const GridModel &grid, int row) {
    FuelEntry e;
    auto cell = [&](int col) { return grid.cell(row, col); };
    e.date = strToDate(grid.cell(row, FuelCol::Date));
    e.lastOdometer = cell(FuelCol::LastOdometer);
    e.odometer = cell(FuelCol::Odometer);
    e.quantity = cell(FuelCol::Quantity);
    e.unitPrice = cell(FuelCol::UnitPrice);
    e.totalPrice = cell(FuelCol::TotalPrice);
    e.fuelType = cell(FuelCol::FuelType);
    e.fullFillup = grid.checked(row, FuelCol::FullFillup);
    e.fuelStation = cell(FuelCol::FuelStation);
    e.attachment = cell(FuelCol::Invoice);
    e.comment = cell(FuelCol::Comment);
    e.tax = cell(FuelCol::Tax);
    e.net = cell(FuelCol::Net);
    const QStringView condition = grid.cellView(row, FuelCol::DrivingCondition);
    // An empty Driving condition cell reads as 2; any other text goes through strToInt.
    e.drivingCondition = condition.isEmpty() ? 2 : strToInt(condition.toString());
    e.tireType = cell(FuelCol::TireType);
    e.drivingStyle = cell(FuelCol::DrivingStyle);
    e.airCondition = grid.checked(row, FuelCol::AirCondition);
    e.invoice = cell(FuelCol::InvoiceNo);
    return e;
}

using calc::fixed;

QStringList fuelRowCells(const GridModel &grid, const FuelEntry &entry, int targetRow) {
    SettingsIni &ini = settingsIni();
    const double odometer = strToFloat(entry.odometer);
    const double last = strToFloat(entry.lastOdometer);
    const double offset = ini.readFloat(Key::OdometerOffset, 1.0);
    // Distance is (odometer minus last odometer) times the offset setting, e.g. 12500, 12000 and
    // offset 1 give 500; the product passes through checkedFinite before use.
    const double distance = checkedFinite(typedDifference(odometer, last) * offset);
    const QString quantity = typedFixed(entry.quantity, decimalsSetting(Key::DecimalQ));
    const QString unitPrice = typedFixed(entry.unitPrice, decimalsSetting(Key::DecimalU));
    const QString totalPrice = typedFixed(entry.totalPrice, decimalsSetting(Key::DecimalT));

    // The first refuelling has no previous one to measure from. A new record
    // on a grid with rows keeps its distance; an edit is the first one when
    // its odometer, as it is about to be written, is the lowest.
    bool first = false;
    if (ini.readBool(Key::SetFirstFuelDistanceZero)) {
        // A negative targetRow means a new record. An edit passes its new odometer and date as the
        // override, so the stored values of that row do not decide.
        if (targetRow < 0)
            first = grid.rows() == 0;
        else
            first =
                firstRefuelling(grid, targetRow, RefuellingKey{odometer, entry.date}) == targetRow;
    }

    QStringList cells(FuelCol::Count);
    cells[FuelCol::Date] = formatSettings().formatDate(entry.date);
    cells[FuelCol::LastOdometer] = entry.lastOdometer;
    cells[FuelCol::Odometer] = entry.odometer;
    cells[FuelCol::Distance] =
        first ? QStringLiteral("0") : formatSettings().formatNumber(distance);
    cells[FuelCol::Quantity] = quantity;
    cells[FuelCol::UnitPrice] = unitPrice;
    cells[FuelCol::TotalPrice] = totalPrice;
    cells[FuelCol::FuelType] = entry.fuelType;
    // Check box columns are stored as the texts True and False.
    cells[FuelCol::FullFillup] =
        entry.fullFillup ? QStringLiteral("True") : QStringLiteral("False");
    cells[FuelCol::FuelStation] = entry.fuelStation;
    cells[FuelCol::Invoice] = entry.attachment;
    cells[FuelCol::Comment] = entry.comment;
    cells[FuelCol::Tax] = entry.tax;
    cells[FuelCol::Net] = entry.net;
    cells[FuelCol::DrivingCondition] = QString::number(entry.drivingCondition);
    cells[FuelCol::TireType] = entry.tireType;
    cells[FuelCol::DrivingStyle] = entry.drivingStyle;
    cells[FuelCol::AirCondition] =
        entry.airCondition ? QStringLiteral("True") : QStringLiteral("False");
    cells[FuelCol::InvoiceNo] = entry.invoice;
    return cells;
}

// Returns the row written: targetRow when editing, otherwise the index addRow gave.
int writeFuelRow(GridModel &grid, const QStringList &cells, int targetRow) {
    if (targetRow >= 0) {
        // The consumption step alone writes the average: the edit keeps it.
        QStringList edit = cells.mid(0, FuelCol::Count);
        // When the list is too short to hold Average or targetRow is past the last row, Average is
        // written as given in cells.
        if (edit.size() > FuelCol::Average && targetRow < grid.rows())
            edit[FuelCol::Average] = grid.cell(targetRow, FuelCol::Average);
        editRowCells(grid, targetRow, edit, FuelCol::ValueColumns);
        return targetRow;
    }
    const int row = grid.addRow();
    // Copies at most FuelCol::Count cells and never more than the list holds, so a short list
    // leaves the remaining cells of the new row unset.
    for (int c = 0; c < FuelCol::Count && c < cells.size(); ++c)
        if (c != FuelCol::Average) // the consumption step alone writes it
            grid.setCell(row, c, cells.at(c));
    return row;
}

namespace {
// A field is empty when its cell does not read, and such rows sort after readable ones.
struct OrderKey {
    std::optional<double> odometer;
    std::optional<QDate> date;
};

OrderKey orderKey(const GridModel &grid, int row) {
    return {grid.tryNumber(row, FuelCol::Odometer), grid.date(row, FuelCol::Date)};
}

// Readable before unreadable, then by value.
bool keyLess(const OrderKey &a, const OrderKey &b) {
    // Odometer first, then date: a row at 500 km precedes one whose odometer does not read; equal
    // or both unreadable odometers fall through to the dates.
    if (a.odometer.has_value() != b.odometer.has_value())
        return a.odometer.has_value();
    if (a.odometer && *a.odometer != *b.odometer)
        return *a.odometer < *b.odometer;
    if (a.date.has_value() != b.date.has_value())
        return a.date.has_value();
    // Equal keys are less in neither direction, which the caller turns into a tie on grid
    // position.
    return a.date && *a.date < *b.date;
}
} // namespace

std::vector<int> refuellingOrder(const GridModel &grid) {
    return RefuellingIndex::of(grid).order();
}

int firstRefuelling(const GridModel &grid, int overrideRow, std::optional<RefuellingKey> override) {
    const std::vector<int> &order = RefuellingIndex::of(grid).order();
    // -1 when no refuellings are ordered.
    if (order.empty())
        return -1;
    // Without a valid override row and key, the index's first row is the answer.
    if (overrideRow < 0 || overrideRow >= grid.rows() || !override)
        return order.front();
    // The first of the others, against the row as it is about to be written;
    // equal keys go to the row higher up in the grid.
    const int other = order.front() != overrideRow ? order.front()
                      : order.size() > 1           ? order[1]
                                                   : -1;
    // The override row is the only refuelling, so it is first whatever its key.
    if (other < 0)
        return overrideRow;
    const OrderKey mine{override->odometer, override->date};
    const OrderKey theirs = orderKey(grid, other);
    // Ties go to the lower row number: with equal keys, overrideRow 2 beats other 5.
    if (keyLess(mine, theirs) || (!keyLess(theirs, mine) && overrideRow < other))
        return overrideRow;
    return other;
}

namespace {
// Both inputs filled, else the button does nothing.
std::optional<std::pair<double, double>> inputs(const QString &a, const QString &b) {
    // Either field empty gives nullopt, so the caller leaves the dialog unchanged.
    if (a.isEmpty() || b.isEmpty())
        return std::nullopt;
    return std::pair{strToFloat(a), strToFloat(b)};
}
} // namespace

std::optional<QString> totalFromQuantity(const QString &quantity, const QString &unitPrice) {
    const auto in = inputs(quantity, unitPrice);
    if (!in)
        return std::nullopt;
    // Total is quantity times unit price, e.g. 40 and 1.5 give 60, shown with the DecimalT places.
    return fixed(in->first * in->second, decimalsSetting(Key::DecimalT));
}

std::optional<QString> unitPriceFromTotal(const QString &totalPrice, const QString &quantity) {
    const auto in = inputs(totalPrice, quantity);
    if (!in)
        return std::nullopt;
    // Unit price is total over quantity, e.g. 60 and 40 give 1.5, with the division going through
    // checkedDivide and the result shown with the DecimalU places.
    return fixed(checkedDivide(in->first, in->second), decimalsSetting(Key::DecimalU));
}

std::optional<QString> quantityFromTotal(const QString &totalPrice, const QString &unitPrice) {
    const auto in = inputs(totalPrice, unitPrice);
    if (!in)
        return std::nullopt;
    // Quantity is total over unit price with DecimalQ places.
    return fixed(checkedDivide(in->first, in->second), decimalsSetting(Key::DecimalQ));
}

// Rewrites only the first refuelling's Distance when the setting changes; other rows and an empty
// grid are left alone.
void applyFirstDistanceSwitch(GridModel &grid, bool zero) {
    const int row = firstRefuelling(grid);
    if (row < 0)
        return;
    if (zero) {
        grid.setCell(row, FuelCol::Distance, QStringLiteral("0"));
        return;
    }
    const double odometer = strToFloat(grid.cell(row, FuelCol::Odometer));
    const double last = strToFloat(grid.cell(row, FuelCol::LastOdometer));
    // Switching off restores odometer minus last odometer, with no offset factor applied here.
    grid.setCell(row, FuelCol::Distance,
                 formatSettings().formatNumber(checkedFinite(typedDifference(odometer, last))));
}
