/*
 * Builds the two in-place text columns, then gives each column the default text "n/a" once the
 * table has built them.
 */
#include "vehicle/vehicledatacolumns.h"

#include "grid/columntable.h"

QVector<GridColumn> vehicleDataColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    QVector<GridColumn> columns = columnsFrom({
        {"NxTextColumn92", "Feature", K::Text, F::None, true},
        {"NxTextColumn93", "Data", K::Text, F::None, true},
    });
    for (GridColumn &c : columns)
        c.defaultText = QStringLiteral("n/a");
    return columns;
}
