#pragma once
// The tyre grid's columns (NextGrid12): one tyre position or operation per row,
// fifteen cells in file order.
#include "base/formatconversion.h"
#include "grid/gridmodel.h"

namespace TireCol {
enum Index : int {
    Maker,
    Model,
    Size,
    SerialNo,
    DateFrom,
    DateTo,
    OdometerFrom,
    OdometerTo,
    Location,
    Operation,
    Tread,
    Air,
    Mileage,
    Status, // ticked while the tyre is in use
    Comment,
    Count
};

// The cells that hold dates and numbers, read and carried over to other
// formats by their kind.
inline constexpr ValueColumn ValueColumns[] = {
    {DateFrom, ValueKind::Date},       {DateTo, ValueKind::Date},
    {OdometerFrom, ValueKind::Number}, {OdometerTo, ValueKind::Number},
    {Tread, ValueKind::Number, true},  {Air, ValueKind::Number, true},
    {Mileage, ValueKind::Number}};
} // namespace TireCol

QVector<GridColumn> tireColumns();
