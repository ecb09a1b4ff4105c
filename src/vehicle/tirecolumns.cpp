/*
 * Builds the tyre grid's fifteen columns from a table through columnsFrom. Each entry gives the
 * component name and header, then the column kind, footer kind and a trailing true where they
 * differ from the plain text default. The entry order must match TireCol::Index, because cells are
 * addressed by those positions.
 */
#include "vehicle/tirecolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> tireColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    return columnsFrom({
        {"NxComboBoxColumn10", "Maker", K::PickList},
        {"NxComboBoxColumn11", "Model", K::PickList},
        {"NxComboBoxColumn14", "Size", K::PickList, F::None, true},
        {"NxTextColumn123", "Serial no."},
        {"NxTextColumn124", "Date From"},
        {"NxTextColumn125", "Date To"},
        {"NxTextColumn126", "Odometer From"},
        {"NxTextColumn127", "Odometer To"},
        {"NxComboBoxColumn12", "Location", K::PickList, F::None, true},
        {"NxComboBoxColumn13", "Operation", K::PickList, F::None, true},
        {"NxTextColumn128", "Tread"},
        {"NxTextColumn129", "Air"},
        {"NxTextColumn130", "Mileage"},
        {"NxCheckBoxColumn4", "Status", K::CheckBox},
        {"NxMemoColumn9", "Comment", K::Memo},
    });
}
