#pragma once
// The calendar day list's columns (NextGrid13): a view rebuilt from the module
// grids, never stored.
#include "grid/gridmodel.h"

namespace CalendarCol {
enum Index : int { Module, Date, Action, Count };
}

QVector<GridColumn> calendarColumns();
