/*
 * Builds the twenty fuel columns in FuelCol order, with their footers and sort kinds, then marks
 * Odometer as the sorted column.
 */
#include "vehicle/fuelcolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> fuelColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    // The odometer, distance, quantity and price columns are text cells that sort as
    // SortKind::Numeric.
    constexpr SortKind N = SortKind::Numeric;
    // The footers count the Date rows, take the minimum of Last Odometer and the maximum of
    // Odometer, and sum Distance, Quantity and Total Price. Fuel Type and Fuel Station are pick
    // lists with the fifth field set to true.
    QVector<GridColumn> columns = columnsFrom({
        {"NxDateColumn1", "Date", K::Date, F::Count},
        {"NxTextColumn1", "Last Odometer", K::Text, F::Min, false, 0, N},
        {"NxTextColumn3", "Odometer", K::Text, F::Max, false, 0, N},
        {"NxTextColumn2", "Distance", K::Text, F::Sum, false, 0, N},
        {"NxTextColumn6", "Quantity", K::Text, F::Sum, false, 0, N},
        {"NxTextColumn7", "Unit Price", K::Text, F::None, false, 0, N},
        {"NxTextColumn8", "Total Price", K::Text, F::Sum, false, 0, N},
        {"NxComboBoxColumn3", "Fuel Type", K::PickList, F::None, true},
        {"NxCheckBoxColumn1", "Full Fillup", K::CheckBox},
        {"NxComboBoxColumn1", "Fuel Station", K::PickList, F::None, true},
        {"NxTextColumn9", "Average"},
        {"NxTextColumn10", "Invoice"},
        {"NxMemoColumn1", "Comment", K::Memo},
        {"NxTextColumn151", "Tax"},
        {"NxTextColumn152", "Net"},
        {"NxTextColumn157", "Driving condition"},
        {"NxTextColumn158", "Tire Type"},
        {"NxTextColumn159", "Driving Style"},
        {"NxCheckBoxColumn6", "Air condition usage", K::CheckBox},
        {"NxTextColumn172", "Invoice no."},
    });
    // Refuellings are listed by odometer until the user sorts otherwise.
    columns[FuelCol::Odometer].sorted = true;
    return columns;
}
