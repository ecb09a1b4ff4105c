#pragma once
// The event grid's columns (NextGrid7): one logged event per row, six cells in
// file order.
#include "base/formatconversion.h"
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

// The cells that hold dates and numbers, read and carried over to other
// formats by their kind.
inline constexpr ValueColumn ValueColumns[] = {
    {Date, ValueKind::Date}, {Odometer, ValueKind::Number}, {Reminder, ValueKind::Date}};
} // namespace EventCol

QVector<GridColumn> eventColumns();
