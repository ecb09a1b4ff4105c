#include "reports/gridprint.h"

#include <gtest/gtest.h>
#include <memory>

#include "grid/gridmodel.h"

namespace {

// Three columns 100, 200 and 100 wide on screen, `rows` rows.
std::unique_ptr<GridModel> grid(int rows) {
    QVector<GridColumn> cols(3);
    cols[0].width = 100;
    cols[1].width = 200;
    cols[2].width = 100;
    auto g = std::make_unique<GridModel>(cols);
    for (int i = 0; i < rows; ++i)
        g->addRow();
    return g;
}

QList<QList<int>> columns(const GridPrintLayout &l) {
    QList<QList<int>> out;
    for (const PrintColumn &c : l.columns)
        out << QList<int>{c.column, c.x, c.width};
    return out;
}

} // namespace

TEST(GridPrintLayout, PagesRowsAndTheHeaderOnEachPage) {
    // A4 at 600 dpi: 4960 x 7016 pixels. Set 1: 7016 - 100 - 100 - 90 = 6726
    // pixels for rows of 86, so 78 rows a page; set 5: 7016 - 30 - 100 = 6886, 80 rows.
    struct Case {
        int rows;
        GridPrintSettings settings;
        int rowsPerPage, pages;
    } cases[] = {
        {0, GridPrintSettings::wide(), 78, 1}, // an empty grid prints the header alone
        {78, GridPrintSettings::wide(), 78, 1},
        {79, GridPrintSettings::wide(), 78, 2},
        {79, GridPrintSettings::narrow(), 80, 1},
        {100000, GridPrintSettings::wide(), 78, 1283},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        GridModel &g = *grid(c.rows);
        const GridPrintLayout l = layoutGridPrint(g, 4960, 7016, c.settings);
        EXPECT_EQ(l.rowsPerPage, c.rowsPerPage);
        EXPECT_EQ(l.pages, c.pages);
        EXPECT_EQ(l.rowsOn(c.pages - 1, c.rows), c.rows - (c.pages - 1) * c.rowsPerPage);
    }
}

TEST(GridPrintLayout, VisibleColumnsInDisplayOrderScaledToThePrintableWidth) {
    auto owned = grid(1);
    GridModel &g = *owned;
    // Set 1: 4960 - 200 = 4760 pixels shared 1:2:1.
    EXPECT_EQ(columns(layoutGridPrint(g, 4960, 7016, GridPrintSettings::wide())),
              (QList<QList<int>>{{0, 0, 1190}, {1, 1190, 2380}, {2, 3570, 1190}}));
    // Set 5: 4960 - 30 = 4930, the same shares of a wider area.
    EXPECT_EQ(columns(layoutGridPrint(g, 4960, 7016, GridPrintSettings::narrow())),
              (QList<QList<int>>{{0, 0, 1233}, {1, 1233, 2465}, {2, 3698, 1232}}));
    // A hidden column is left out and the rest widen; the display order rules.
    g.column(1).visible = false;
    g.setColumnPosition(2, 0);
    EXPECT_EQ(columns(layoutGridPrint(g, 4960, 7016, GridPrintSettings::wide())),
              (QList<QList<int>>{{2, 0, 2380}, {0, 2380, 2380}}));
    // Wider on screen than any page: the same factor for every column.
    for (int c = 0; c < 3; ++c)
        g.column(c).width *= 50;
    EXPECT_EQ(columns(layoutGridPrint(g, 4960, 7016, GridPrintSettings::wide())),
              (QList<QList<int>>{{2, 0, 2380}, {0, 2380, 2380}}));
    // No visible column, or none with a width: the header frame alone.
    g.column(0).width = 0;
    g.column(2).width = 0;
    EXPECT_TRUE(layoutGridPrint(g, 4960, 7016, GridPrintSettings::wide()).columns.isEmpty());
    g.column(0).visible = g.column(2).visible = false;
    EXPECT_TRUE(layoutGridPrint(g, 4960, 7016, GridPrintSettings::wide()).columns.isEmpty());
}
