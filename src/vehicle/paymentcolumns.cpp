/*
 * Builds the ten payment columns in PaymentCol order. Date is a date column with no footer, and
 * Cost sums in its footer. Reminder is a text column, possibly empty, that sorts as a date.
 */
#include "vehicle/paymentcolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> paymentColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    return columnsFrom({
        {"NxDateColumn7", "Date", K::Date},
        {"NxTextColumn118", "Odometer"},
        {"NxComboBoxColumn9", "Group", K::PickList},
        {"NxTextColumn119", "Item"},
        {"NxTextColumn120", "Cost", K::Text, F::Sum},
        {"NxMemoColumn8", "Comment", K::Memo},
        {"NxTextColumn121", "Reminder", K::Text, F::None, false, 0, SortKind::Date},
        {"NxTextColumn153", "Tax"},
        {"NxTextColumn154", "Net"},
        {"NxTextColumn171", "Invoice no."},
    });
}
