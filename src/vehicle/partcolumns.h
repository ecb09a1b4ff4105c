#pragma once
// The part grid's columns (NextGrid10): one purchased part per row, fifteen
// cells in file order. Numbers are stored as typed; dates are date texts or empty.
#include "grid/gridmodel.h"

namespace PartCol {
enum Index : int {
    PartName,
    Vendor,
    Quantity,
    Unit,
    UnitPrice,
    TotalPurchasePrice,
    InStockQuantity,
    TotalUsedUpPrice, // its sum footer is the part cost
    Date,
    Odometer,
    Reminder,
    Attachment,
    Comment,
    Tax,
    Net,
    Count
};
}

QVector<GridColumn> partColumns();
