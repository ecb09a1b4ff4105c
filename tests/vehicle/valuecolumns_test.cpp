// The lists of value columns, held to what the grids say of their own
// columns: one that sorts or shows as a date, or sorts, sums or takes the
// least or greatest as a number, holds texts that change with the formats,
// and a column forgotten in its list would keep the old ones.
#include <gtest/gtest.h>
#include <span>

#include "modules/upkeep/documenttable.h"
#include "reports/comparison.h"
#include "vehicle/valuecolumns.h"
#include "vehicle/workspace.h"

namespace {

// What the column's own declaration says it holds; nullopt: not a value.
std::optional<ValueKind> declaredKind(const GridColumn &c) {
    const SortKind sort = c.effectiveSortKind();
    if (c.kind == ColumnKind::Date || sort == SortKind::Date)
        return ValueKind::Date;
    if (c.kind == ColumnKind::Number || c.kind == ColumnKind::Integer ||
        sort == SortKind::Numeric || c.footer == FooterKind::Sum || c.footer == FooterKind::Min ||
        c.footer == FooterKind::Max)
        return ValueKind::Number;
    return std::nullopt;
}

void expectListed(const QString &table, const QVector<GridColumn> &columns,
                  std::span<const ValueColumn> listed) {
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &column = columns[c];
        // Pictures and check boxes sort by number but hold no separator.
        if (column.kind == ColumnKind::Image || column.kind == ColumnKind::CheckBox)
            continue;
        const auto kind = declaredKind(column);
        const auto entry = std::find_if(listed.begin(), listed.end(),
                                        [&](const ValueColumn &v) { return v.column == c; });
        const std::string where = (table + u' ' + column.header).toStdString();
        // A column may hold values as plain text (averages, taxes); the health
        // index is shown with its "%" and holds no separator.
        if (!kind || (&listed.front() == &ComparisonCol::ValueColumns[0] &&
                      c == ComparisonCol::VehicleHealthIndex))
            continue;
        ASSERT_NE(entry, listed.end()) << where << " is not listed";
        EXPECT_EQ(int(entry->kind), int(*kind)) << where;
    }
    for (const ValueColumn &v : listed)
        EXPECT_TRUE(v.column >= 0 && v.column < columns.size()) << table.toStdString();
}

} // namespace

TEST(ValueColumns, EveryColumnTheGridsDeclareADateOrNumberIsListed) {
    for (Module m : allModules)
        expectListed(gridName(m), columnsOf(m), valueColumns(m));
    expectListed(QStringLiteral("documents"), documentColumns(), DocumentCol::ValueColumns);
    expectListed(QStringLiteral("comparison"), comparisonColumns(), ComparisonCol::ValueColumns);
}
