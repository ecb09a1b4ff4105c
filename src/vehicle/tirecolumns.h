#pragma once
// The tyre grid's columns (NextGrid12): one tyre position or operation per row,
// fifteen cells in file order.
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
}

QVector<GridColumn> tireColumns();
