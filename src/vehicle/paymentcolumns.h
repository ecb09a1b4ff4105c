#pragma once
// The payment grid's columns (NextGrid11): one payment per row, ten cells in
// file order.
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
}

QVector<GridColumn> paymentColumns();
