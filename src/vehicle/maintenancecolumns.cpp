/*
 * Builds the twenty-two maintenance columns in MaintenanceCol order. Date counts rows in its
 * footer, Cost sums, and Odometer and Cost sort numerically. Due Date is a text column that sorts
 * as a date.
 */
#include "vehicle/maintenancecolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> maintenanceColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    // Task Type and Task Name are pick lists without the flag that the fuel pick lists set. Done
    // and Recurring are check boxes; Comment and Parts are memos.
    return columnsFrom({
        {"NxDateColumn2", "Date", K::Date, F::Count},
        {"NxTextColumn5", "Odometer", K::Text, F::None, false, 0, SortKind::Numeric},
        {"NxComboBoxColumn2", "Task Type", K::PickList},
        {"NxComboBoxColumn4", "Task Name", K::PickList},
        {"NxTextColumn4", "Cost", K::Text, F::Sum, false, 0, SortKind::Numeric},
        {"NxTextColumn16", "Invoice"},
        {"NxCheckBoxColumn2", "Done", K::CheckBox},
        {"NxCheckBoxColumn5", "Recurring", K::CheckBox},
        {"NxTextColumn11", "Freq Day"},
        {"NxTextColumn12", "Freq Odometer"},
        {"NxTextColumn13", "Due Date", K::Text, F::None, false, 0, SortKind::Date},
        {"NxTextColumn14", "Due Odometer"},
        {"NxMemoColumn2", "Comment", K::Memo},
        {"NxMemoColumn3", "Parts", K::Memo},
        {"NxTextColumn143", "Tax"},
        {"NxTextColumn144", "Net"},
        {"NxTextColumn145", "Service Name"},
        {"NxTextColumn146", "Part Cost"},
        {"NxTextColumn147", "Labor Cost"},
        {"NxTextColumn148", "Workload"},
        {"NxTextColumn149", "Invoice No."},
        {"NxTextColumn150", "Maintenance Type"},
    });
}
