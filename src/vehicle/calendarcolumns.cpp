#include "vehicle/calendarcolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> calendarColumns() {
    // Wide enough for "MAINTENANCE-(REMINDER)" and a task type and name.
    return columnsFrom({
        {"NxTextColumn131", "Module", ColumnKind::Text, FooterKind::None, false, 170},
        {"NxTextColumn132", "Date", ColumnKind::Text, FooterKind::None, false, 90},
        {"NxTextColumn133", "Action", ColumnKind::Text, FooterKind::None, false, 320},
    });
}
