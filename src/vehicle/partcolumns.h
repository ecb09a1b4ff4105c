#pragma once
// The part grid's columns (NextGrid10): one purchased part per row, fifteen
// cells in file order. Numbers are stored as typed; dates are date texts or empty.
#include "base/formatconversion.h"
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

// The cells that hold dates and numbers, read and carried over to other
// formats by their kind.
inline constexpr ValueColumn ValueColumns[] = {
    {Quantity, ValueKind::Number},           {UnitPrice, ValueKind::Number},
    {TotalPurchasePrice, ValueKind::Number}, {InStockQuantity, ValueKind::Number},
    {TotalUsedUpPrice, ValueKind::Number},   {Date, ValueKind::Date},
    {Odometer, ValueKind::Number},           {Reminder, ValueKind::Date},
    {Tax, ValueKind::Number, true},          {Net, ValueKind::Number, true}};
} // namespace PartCol

QVector<GridColumn> partColumns();
