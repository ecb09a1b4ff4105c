#pragma once
// The user-defined vehicle data grid's columns (NextGrid6): a feature and its
// value per row, both edited in place; an empty cell of a new row reads "n/a".
#include "grid/gridmodel.h"

namespace VehicleDataCol {
enum Index : int { Feature, Data, Count };
}

QVector<GridColumn> vehicleDataColumns();
