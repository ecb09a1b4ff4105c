#pragma once
// The event grid's columns (NextGrid7): one logged event per row, six cells in
// file order.
#include "grid/gridmodel.h"

namespace EventCol {
enum Index : int {
    Event,
    Date,
    Odometer,
    Comment,
    Reminder, // date text or empty; kept as text, sorts as text
    Closed,
    Count
};
}

QVector<GridColumn> eventColumns();
