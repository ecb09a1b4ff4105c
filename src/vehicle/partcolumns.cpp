/*
 * Builds the fifteen part columns in PartCol order. Part Name and Vendor are pick lists with the
 * flag set, Comment is a memo, and Total Used Up Part Price has the only footer, a sum.
 */
#include "vehicle/partcolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> partColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    // Date and Reminder are plain text columns, and Date (117) sits before Odometer (114) in file
    // order.
    return columnsFrom({
        {"NxComboBoxColumn15", "Part Name", K::PickList, F::None, true},
        {"NxComboBoxColumn16", "Vendor", K::PickList, F::None, true},
        {"NxTextColumn108", "Quantity"},
        {"NxTextColumn109", "Unit"},
        {"NxTextColumn110", "Unit Price"},
        {"NxTextColumn111", "Total Purchase Price"},
        {"NxTextColumn112", "In Stock Quantity"},
        {"NxTextColumn113", "Total Used Up Part Price", K::Text, F::Sum},
        {"NxTextColumn117", "Date"},
        {"NxTextColumn114", "Odometer"},
        {"NxTextColumn116", "Reminder"},
        {"NxTextColumn115", "Attachment"},
        {"NxMemoColumn7", "Comment", K::Memo},
        {"NxTextColumn155", "Tax"},
        {"NxTextColumn156", "Net"},
    });
}
