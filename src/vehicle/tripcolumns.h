#pragma once
// The trip grid's columns (NextGrid8): one journey per row, twelve cells in
// file order.
#include "base/formatconversion.h"
#include "grid/gridmodel.h"

namespace TripCol {
enum Index : int {
    TripName,
    DateFrom,
    DateTo,
    OdometerFrom,
    OdometerTo,
    Destination,
    TripType,
    Driver,
    Cost,
    Comment,
    Distance,
    From,
    Count
};

// The cells that hold dates and numbers, read and carried over to other
// formats by their kind.
inline constexpr ValueColumn ValueColumns[] = {
    {DateFrom, ValueKind::Date},     {DateTo, ValueKind::Date}, {OdometerFrom, ValueKind::Number},
    {OdometerTo, ValueKind::Number}, {Cost, ValueKind::Number}, {Distance, ValueKind::Number}};
} // namespace TripCol

QVector<GridColumn> tripColumns();
