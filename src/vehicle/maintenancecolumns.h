#pragma once
// The maintenance grid's columns (NextGrid2): one task per row, twenty-two
// cells in file order.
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
}

QVector<GridColumn> maintenanceColumns();
