#pragma once
// The payment grid's columns (NextGrid11): one payment per row, ten cells in
// file order.
#include "base/formatconversion.h"
#include "grid/gridmodel.h"

namespace PaymentCol {
enum Index : int {
    Date,
    Odometer,
    Group,
    Item,
    Cost, // as typed; its sum footer is the payment cost
    Comment,
    Reminder, // date text, or empty when no reminder is set
    Tax,
    Net,
    InvoiceNo,
    Count
};

// The cells that hold dates and numbers, read and carried over to other
// formats by their kind.
inline constexpr ValueColumn ValueColumns[] = {
    {Date, ValueKind::Date},     {Odometer, ValueKind::Number},  {Cost, ValueKind::Number},
    {Reminder, ValueKind::Date}, {Tax, ValueKind::Number, true}, {Net, ValueKind::Number, true}};
} // namespace PaymentCol

QVector<GridColumn> paymentColumns();
