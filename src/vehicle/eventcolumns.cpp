/*
 * Builds the six event columns in EventCol order. Only Event, Date and Comment give a width,
 * Closed is a check box, and Reminder names no kind.
 */
#include "vehicle/eventcolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> eventColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    return columnsFrom({
        {"NxTextColumn95", "Event", K::Text, F::None, false, 200},
        {"NxDateColumn4", "Date", K::Date, F::None, false, 150},
        {"NxTextColumn94", "Odometer"},
        {"NxMemoColumn4", "Comment", K::Memo, F::None, false, 300},
        {"NxDateColumn8", "Reminder"},
        {"NxCheckBoxColumn7", "Closed", K::CheckBox},
    });
}
