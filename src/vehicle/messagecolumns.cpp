/*
 * Builds the seven message columns in MessageCol order: an image column for Icon, a memo for the
 * message body, and text for the rest.
 */
#include "vehicle/messagecolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> messageColumns() {
    using K = ColumnKind;
    return columnsFrom({
        {"NxImageColumn1", "Icon", K::Image},
        {"NxTextColumn160", "Date"},
        {"NxTextColumn161", "From"},
        {"NxTextColumn162", "To"},
        {"NxTextColumn163", "Subject"},
        {"NxMemoColumn10", "Message", K::Memo},
        {"NxTextColumn164", "UserID"},
    });
}
