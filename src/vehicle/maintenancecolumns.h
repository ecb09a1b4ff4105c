#pragma once
// The maintenance grid's columns (NextGrid2): one task per row, twenty-two
// cells in file order.
#include "base/formatconversion.h"
#include "grid/gridmodel.h"

namespace MaintenanceCol {
enum Index : int {
    Date,
    Odometer,
    TaskType,
    TaskName,
    Cost,
    Invoice, // attachment path relative to the network folder
    Done,
    Recurring,
    FreqDay,
    FreqOdometer,
    DueDate,
    DueOdometer,
    Comment,
    Parts, // one line per part: name;quantity;price
    Tax,
    Net,
    ServiceName,
    PartCost,
    LaborCost,
    Workload,
    InvoiceNo,
    MaintenanceType,
    Count
};

// The cells that hold dates and numbers (the Due Date kept as text too),
// read and carried over to other formats by their kind.
inline constexpr ValueColumn ValueColumns[] = {{Date, ValueKind::Date},
                                               {Odometer, ValueKind::Number},
                                               {Cost, ValueKind::Number},
                                               {FreqDay, ValueKind::Number},
                                               {FreqOdometer, ValueKind::Number},
                                               {DueDate, ValueKind::Date},
                                               {DueOdometer, ValueKind::Number},
                                               {Tax, ValueKind::Number, true},
                                               {Net, ValueKind::Number, true},
                                               {PartCost, ValueKind::Number, true},
                                               {LaborCost, ValueKind::Number, true},
                                               {Workload, ValueKind::Number, true}};
} // namespace MaintenanceCol

QVector<GridColumn> maintenanceColumns();
