#include "reports/gridprint.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>

#include "grid/gridmodel.h"

namespace {

// Half the size a character (a bold one a little more), lines 1.15 high:
// close to the print's own font, and exact, so the cases can be reckoned.
class FakeFonts : public PrintFonts {
public:
    double width(QStringView text, bool header, int pixels) const override {
        return text.size() * pixels * (header ? 0.55 : 0.5);
    }
    double lineHeight(int pixels) const override { return pixels * 1.15; }
};
const FakeFonts fonts;

// Columns with the given headers; every cell of column c holds texts[c].
std::unique_ptr<GridModel> grid(const QStringList &headers, const QStringList &texts, int rows) {
    QVector<GridColumn> cols(headers.size());
    for (qsizetype c = 0; c < headers.size(); ++c) {
        cols[c].header = headers[c];
        cols[c].width = 100;
    }
    auto g = std::make_unique<GridModel>(cols);
    for (int i = 0; i < rows; ++i) {
        g->addRow();
        for (qsizetype c = 0; c < texts.size(); ++c)
            g->setCell(i, int(c), texts[c]);
    }
    return g;
}

std::vector<int> allRows(const GridModel &g) {
    std::vector<int> rows(size_t(g.rows()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

GridPrintLayout layout(const GridModel &g, const GridPrintSettings &s = GridPrintSettings::wide(),
                       bool landscapeOnly = false) {
    return layoutGridPrint(g, allRows(g), 4960, 7016, s, fonts, landscapeOnly); // A4, 600 dpi
}

// Every text of the column fits its cell: on one line, or word by word when wrapped.
void expectWhole(const GridModel &g, const GridPrintLayout &l) {
    for (const PrintColumn &c : l.columns) {
        const double inner = c.width - 2 * l.padding;
        QStringList texts{g.column(c.column).header};
        for (int r : l.rows)
            texts << g.cell(r, c.column);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QStringList lines = printLines(texts[i], inner, fonts, i == 0, l.textPixels);
            EXPECT_EQ(lines.join(u' '), texts[i].simplified()) << texts[i].toStdString();
            for (const QString &line : lines)
                EXPECT_LE(fonts.width(line, i == 0, l.textPixels), inner) << line.toStdString();
        }
    }
    // Nothing past the right margin.
    if (!l.columns.isEmpty()) {
        EXPECT_LE(l.columns.last().x + l.columns.last().width, l.printableWidth);
    }
}

} // namespace

TEST(GridPrintLayout, PagesOfWholeRowsWithTheHeaderOnEach) {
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
        auto g = grid({"Date", "Odometer"}, {"01.02.2021", "1000"}, c.rows);
        const GridPrintLayout l = layout(*g, c.settings);
        EXPECT_FALSE(l.landscape);
        EXPECT_EQ(l.textPixels, PrintTextPixels);
        EXPECT_EQ(l.pages(), c.pages);
        if (c.rows > 0) {
            EXPECT_EQ(l.rowsOn(0), std::min(c.rows, c.rowsPerPage));
            EXPECT_EQ(l.rowsOn(c.pages - 1), c.rows - (c.pages - 1) * c.rowsPerPage);
        }
    }
}

TEST(GridPrintLayout, VisibleColumnsInDisplayOrderAcrossThePrintableWidth) {
    auto owned = grid({"A", "Bee", "C"}, {"x", "a longer text", "yy"}, 2);
    GridModel &g = *owned;
    GridPrintLayout l = layout(g);
    ASSERT_EQ(l.columns.size(), 3);
    EXPECT_EQ(l.printableWidth, 4760);
    EXPECT_EQ(l.columns[0].x, 0);
    EXPECT_EQ(l.columns[2].x + l.columns[2].width, 4760); // the width is filled
    EXPECT_GT(l.columns[1].width, l.columns[2].width);    // after what the texts need
    expectWhole(g, l);
    // A hidden column is left out; the display order rules.
    g.column(1).visible = false;
    g.setColumnPosition(2, 0);
    l = layout(g);
    ASSERT_EQ(l.columns.size(), 2);
    EXPECT_EQ(l.columns[0].column, 2);
    EXPECT_EQ(l.columns[1].column, 0);
    // No visible column: the header frame alone.
    g.column(0).visible = g.column(2).visible = false;
    EXPECT_TRUE(layout(g).columns.isEmpty());
    EXPECT_EQ(layout(g).pages(), 1);
}

// Too wide for a portrait page at a readable size: landscape; too wide for
// that too: the texts wrap within their cells at the least readable size,
// the rows growing, and no word is cut.
TEST(GridPrintLayout, LandscapeThenWrapThenSmallerRatherThanCut) {
    struct Case {
        const char *name;
        int columns;
        QString text;
        bool landscape, wrapped;
    } cases[] = {
        {"fits portrait", 4, "30.10.2025", false, false},
        {"portrait, smaller", 12, "30.10.2025", false, false},
        {"landscape", 22, "30.10.2025", true, false},
        {"wrapped", 22, "Engine - Oil change and filter", true, true},
        {"one long word each", 60, "Replacement-of-the-timing-belt", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList headers, texts;
        for (int i = 0; i < c.columns; ++i) {
            headers << QStringLiteral("Column %1").arg(i);
            texts << c.text;
        }
        auto g = grid(headers, texts, 200);
        const GridPrintLayout l = layout(*g);
        EXPECT_EQ(l.landscape, c.landscape);
        EXPECT_EQ(l.wrapped, c.wrapped);
        EXPECT_EQ(l.pageWidth, c.landscape ? 7016 : 4960);
        if (!QString(c.name).startsWith(u"one long")) {
            EXPECT_GE(l.textPixels, PrintLeastReadablePixels);
        } else {
            EXPECT_LT(l.textPixels, PrintLeastReadablePixels); // smaller, never cut
        }
        expectWhole(*g, l);
        // Whole rows on every page, within the bottom margin.
        for (int p = 0; p < l.pages(); ++p) {
            int y = 100 + l.headerHeight;
            for (int i = l.firstRow(p); i < l.firstRow(p) + l.rowsOn(p); ++i)
                y += l.rowHeights[size_t(i)];
            EXPECT_LE(y, l.pageHeight - 100);
        }
        if (c.wrapped && c.text.contains(u' ')) {
            EXPECT_GT(l.rowHeights[0], GridPrintSettings::wide().rowSize);
        }
    }
}

TEST(GridPrintLayout, APrinterSetToLandscapeStaysSoAndOnlyTheRowsAskedForPrint) {
    auto g = grid({"Date", "Item"}, {"01.02.2021", "Tax"}, 5);
    GridPrintLayout l = layout(*g, GridPrintSettings::wide(), true);
    EXPECT_TRUE(l.landscape);
    EXPECT_EQ(l.printableWidth, 7016 - 200);
    l = layoutGridPrint(*g, {4, 1}, 4960, 7016, GridPrintSettings::wide(), fonts);
    EXPECT_EQ(l.rows, std::vector<int>({4, 1}));
    EXPECT_EQ(l.rowsOn(0), 2);
}

TEST(GridPrintLayout, ALineBreakInAValuePrintsAsABlank) {
    EXPECT_EQ(printLines(u"two\nlines", 1000, fonts, false, 10), QStringList{"two lines"});
    EXPECT_EQ(printLines(u"two\r\nlines", 1000, fonts, false, 10), QStringList{"two lines"});
    EXPECT_EQ(printLines(u"two\r\nlines", 40, fonts, false, 10),
              QStringList({"two", "lines"}));
    EXPECT_EQ(printLines(u"unbreakable", 10, fonts, false, 10), QStringList{"unbreakable"});
}
