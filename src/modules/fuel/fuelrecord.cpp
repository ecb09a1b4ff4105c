#include "modules/fuel/fuelrecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "modules/calculators/calculators.h"
#include "modules/records/amounts.h"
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
    const double distance = checkedFinite((odometer - last) * offset);
    const QString quantity = typedFixed(entry.quantity, decimalsSetting(Key::DecimalQ));
    const QString unitPrice = typedFixed(entry.unitPrice, decimalsSetting(Key::DecimalU));
    const QString totalPrice = typedFixed(entry.totalPrice, decimalsSetting(Key::DecimalT));

    // The first refuelling has no previous one to measure from. A new record
    // on a grid with rows keeps its distance; an edit is the first one when
    // its odometer, as it is about to be written, is the lowest.
    bool first = false;
    if (ini.readBool(Key::SetFirstFuelDistanceZero)) {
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

int writeFuelRow(GridModel &grid, const QStringList &cells, int targetRow) {
    const int row = targetRow >= 0 ? targetRow : grid.addRow();
    for (int c = 0; c < FuelCol::Count && c < cells.size(); ++c)
        if (c != FuelCol::Average) // the consumption step alone writes it
            grid.setCell(row, c, cells.at(c));
    return row;
}

namespace {
struct OrderKey {
    std::optional<double> odometer;
    std::optional<QDate> date;
};

OrderKey orderKey(const GridModel &grid, int row) {
    return {grid.tryNumber(row, FuelCol::Odometer), grid.date(row, FuelCol::Date)};
}

// Readable before unreadable, then by value.
bool keyLess(const OrderKey &a, const OrderKey &b) {
    if (a.odometer.has_value() != b.odometer.has_value())
        return a.odometer.has_value();
    if (a.odometer && *a.odometer != *b.odometer)
        return *a.odometer < *b.odometer;
    if (a.date.has_value() != b.date.has_value())
        return a.date.has_value();
    return a.date && *a.date < *b.date;
}
} // namespace

std::vector<int> refuellingOrder(const GridModel &grid) {
    const int n = grid.rows();
    // NaN stands for an odometer that does not read.
    std::vector<double> odometers(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        odometers[size_t(r)] =
            grid.tryNumber(r, FuelCol::Odometer).value_or(std::numeric_limits<double>::quiet_NaN());
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double oa = odometers[size_t(a)], ob = odometers[size_t(b)];
        if (std::isnan(oa) != std::isnan(ob))
            return !std::isnan(oa);
        if (!std::isnan(oa) && oa != ob)
            return oa < ob;
        // Dates only part equal odometers, so they are read only for those.
        return keyLess({std::nullopt, grid.date(a, FuelCol::Date)},
                       {std::nullopt, grid.date(b, FuelCol::Date)});
    });
    return order;
}

int firstRefuelling(const GridModel &grid, int overrideRow, std::optional<RefuellingKey> override) {
    int best = -1;
    OrderKey bestKey;
    for (int r = 0; r < grid.rows(); ++r) {
        const OrderKey k = r == overrideRow && override
                               ? OrderKey{override->odometer, override->date}
                               : orderKey(grid, r);
        if (best < 0 || keyLess(k, bestKey)) {
            best = r;
            bestKey = k;
        }
    }
    return best;
}

namespace {
// Both inputs filled, else the button does nothing.
std::optional<std::pair<double, double>> inputs(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty())
        return std::nullopt;
    return std::pair{strToFloat(a), strToFloat(b)};
}
} // namespace

std::optional<QString> totalFromQuantity(const QString &quantity, const QString &unitPrice) {
    const auto in = inputs(quantity, unitPrice);
    if (!in)
        return std::nullopt;
    return fixed(in->first * in->second, decimalsSetting(Key::DecimalT));
}

std::optional<QString> unitPriceFromTotal(const QString &totalPrice, const QString &quantity) {
    const auto in = inputs(totalPrice, quantity);
    if (!in)
        return std::nullopt;
    return fixed(checkedDivide(in->first, in->second), decimalsSetting(Key::DecimalU));
}

std::optional<QString> quantityFromTotal(const QString &totalPrice, const QString &unitPrice) {
    const auto in = inputs(totalPrice, unitPrice);
    if (!in)
        return std::nullopt;
    return fixed(checkedDivide(in->first, in->second), decimalsSetting(Key::DecimalQ));
}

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
    grid.setCell(row, FuelCol::Distance,
                 formatSettings().formatNumber(checkedFinite(odometer - last)));
}
