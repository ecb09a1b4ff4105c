#include "vehicle/calendarcolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> calendarColumns() {
    return columnsFrom({
        {"NxTextColumn131", "Module"},
        {"NxTextColumn132", "Date"},
        {"NxTextColumn133", "Action"},
    });
}
