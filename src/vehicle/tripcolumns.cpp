/*
 * Builds the trip grid's twelve columns through columnsFrom, in the order TripCol::Index numbers
 * them. Only the two date cells get the Date kind here; odometer, cost and distance stay text
 * columns, which TripCol::ValueColumns reads as numbers.
 */
#include "vehicle/tripcolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> tripColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    return columnsFrom({
        {"NxTextColumn96", "Trip Name"},
        {"NxDateColumn5", "Date From", K::Date},
        {"NxDateColumn6", "Date To", K::Date},
        {"NxTextColumn97", "Odometer From"},
        {"NxTextColumn98", "Odometer To"},
        {"NxTextColumn99", "Destination"},
        {"NxComboBoxColumn7", "Trip Type", K::PickList, F::None, true},
        {"NxComboBoxColumn8", "Driver", K::PickList, F::None, true},
        {"NxTextColumn100", "Cost"},
        {"NxMemoColumn5", "Comment", K::Memo},
        {"NxTextColumn142", "Distance"},
        {"NxTextColumn170", "From"},
    });
}
