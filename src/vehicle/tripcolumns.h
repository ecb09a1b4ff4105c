#pragma once
// The trip grid's columns (NextGrid8): one journey per row, twelve cells in
// file order.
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
}

QVector<GridColumn> tripColumns();
