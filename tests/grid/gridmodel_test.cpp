// GridModel: cells, the change signal, hidden rows, sorting by kind, footers
// and column positions.
#include "base/formatsettings.h"
#include "grid/gridmodel.h"

#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Tests GridModel through its public calls: cell writes and reads, the changed signal and change
// counter, hidden rows, footers and how they follow later writes, sorting by column kind, column
// positions, taking the rows of another grid, and reading whole columns at once. The helpers build
// the grids: col fills a GridColumn whose header repeats its name, makeGrid adds one row per list
// and writes its texts with setCell, and column reads one column top to bottom. Number and date
// reading depends on the global formatSettings(), so the tests that change it keep a saved copy
// and put it back at their end.
GridColumn col(const char *name, ColumnKind kind = ColumnKind::Text,
               FooterKind footer = FooterKind::None) {
    GridColumn c;
    c.name = QString::fromLatin1(name);
    c.header = c.name;
    c.kind = kind;
    c.footer = footer;
    return c;
}

// The columns are moved into the model. Each list fills cells 0 to its size minus one only, so a
// shorter list leaves the remaining cells at their kind's empty value. The grid is returned by
// pointer because a QAbstractItemModel, being a QObject, cannot be copied.
std::unique_ptr<GridModel> makeGrid(const QList<QStringList> &rows, QVector<GridColumn> cols) {
    auto g = std::make_unique<GridModel>(std::move(cols));
    for (const QStringList &cells : rows) {
        const int r = g->addRow();
        for (int c = 0; c < cells.size(); ++c)
            g->setCell(r, c, cells[c]);
    }
    return g;
}

// Texts of column c in row order; the sort test reads its id column this way to see where each
// original row ended up.
QStringList column(const GridModel &g, int c) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        out << g.cell(r, c);
    return out;
}

} // namespace

// addRow emits no changed signal. Each setCell emits one, whatever it writes, and a read outside
// the grid gives an empty text rather than failing.
TEST(GridModel, EveryCellWriteSignalsAChange) {
    GridModel g({col("a"), col("b")});
    QSignalSpy spy(&g, &GridModel::changed);
    const int r = g.addRow();
    EXPECT_EQ(spy.count(), 0); // a new row holds no written cell yet
    g.setCell(r, 0, "x");
    g.setCell(r, 0, "x"); // the same text is still a write
    g.setCell(r, 1, "");
    // One signal for each of the three writes: "x", "x" again, and the empty text.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(g.cell(r, 0), "x");
    EXPECT_EQ(g.cell(r, 1), "");
    EXPECT_EQ(g.cell(5, 0), ""); // out of range reads as empty
}

// All cases run in order on the same grid, so each sees what the earlier ones left. "sorted
// already" follows "sort", so resort finds the rows in order and must leave the counter alone.
// Hiding a row does not count as a change either.
TEST(GridModel, TheChangeCountMovesWithEveryChangeOfCellsRowsOrColumnsAndNotWithReads) {
    auto gp = makeGrid({{"3", "x"}, {"1", "y"}, {"2", "z"}},
                       {col("n", ColumnKind::Number, FooterKind::Sum), col("t")});
    GridModel &g = *gp;
    GridModel other({col("n", ColumnKind::Number), col("t")});
    // name labels a failure, change runs one step, and moves says whether changes() must differ
    // after that step.
    const struct {
        const char *name;
        std::function<void()> change;
        bool moves;
    } cases[] = {
        {"read", [&] { g.tryNumber(0, 0), g.footerValue(0), g.numberColumn(0), g.cell(1, 1); },
         false},
        {"row hidden", [&] { g.setRowVisible(1, false); }, false},
        {"cell", [&] { g.setCell(0, 1, "w"); }, true},
        {"same text", [&] { g.setCell(0, 1, "w"); }, true},
        {"column cells",
         [&] {
             // setColumnCells takes (row, text) pairs; only row 1 of column 0 is written here.
             g.setColumnCells(0, {{1, "5"}});
         },
         true},
        {"insert", [&] { g.insertRow(1); }, true},
        {"append",
         [&] {
             // appendRows takes whole rows, each a list of texts in column order.
             g.appendRows({{"7", "a"}});
         },
         true},
        {"delete", [&] { g.deleteRow(1); }, true},
        {"move", [&] { g.moveRowTo(0, 2); }, true},
        {"sort", [&] { g.sortByColumn(0, true); }, true},
        {"sorted already", [&] { g.resort(); }, false},
        {"column position", [&] { g.setColumnPosition(0, 1); }, true},
        {"take rows", [&] { g.takeRows(other); }, true},
        {"load",
         [&] {
             // The temporary vector lives until the end of the full expression, so the pointer
             // passed with its count of 2 stays valid for the call.
             GridRowBuilder(g).appendRow(std::vector<QStringView>{u"4", u"b"}.data(), 2);
         },
         true},
        {"clear", [&] { g.clearRows(); }, true},
        {"columns", [&] { g.setColumns({col("n")}); }, true},
    };
    // The counter is read before and after each step; only whether it moved is checked, not by how
    // much.
    for (const auto &c : cases) {
        const quint64 before = g.changes();
        c.change();
        EXPECT_EQ(g.changes() != before, c.moves) << c.name;
    }
}

// A cell can grow, shrink or be emptied without disturbing its neighbours. insertRow(0) moves the
// row to index 1 and deleteRow(0) brings it back to 0, with its texts intact.
TEST(GridModel, CellsKeepTheirTextAcrossNeighbourWrites) {
    GridModel g({col("a"), col("b"), col("c")});
    const int r = g.addRow();
    g.setCell(r, 1, "middle");
    g.setCell(r, 0, "first, longer than before");
    g.setCell(r, 2, QString(70000, u'z')); // beyond 16-bit offsets
    g.setCell(r, 0, "");
    EXPECT_EQ(g.cell(r, 0), "");
    EXPECT_EQ(g.cell(r, 1), "middle");
    EXPECT_EQ(g.cell(r, 2).size(), 70000);
    g.insertRow(0);
    EXPECT_EQ(g.cell(1, 1), "middle");
    g.deleteRow(0);
    EXPECT_EQ(g.cell(0, 1), "middle");
}

TEST(GridModel, ColumnWritesKeepEveryRowsCellsThroughLaterWrites) {
    // Rows rewritten by one column write share their storage: later writes,
    // deletions and a second column write must leave every other row intact.
    GridModel g({col("a"), col("b"), col("c")});
    // Enough rows for one setColumnCells call to rewrite thousands of cells at once.
    const int n = 3000;
    std::vector<std::pair<int, QString>> cells;
    for (int r = 0; r < n; ++r) {
        g.addRow();
        g.setCell(r, 0, QString::number(r));
        // Row 7 gets a 20000-character text and every other row gets "b" followed by its number.
        cells.emplace_back(r, r == 7 ? QString(20000, u'w') : QStringLiteral("b%1").arg(r));
    }
    g.setCell(n - 1, 0, QString()); // its bulk write leaves only an empty cell
    // The matching pair is emptied as well, so row n-1 ends up empty in both column 0 and column
    // 1.
    cells[size_t(n - 1)].second.clear();
    g.setColumnCells(1, cells);
    g.setCell(9, 2, "c9");
    g.setCell(11, 1, "edited");
    // Every row after 12 moves up by one, so row 13 is now at index 12.
    g.deleteRow(12);
    std::vector<std::pair<int, QString>> again;
    // This second column write uses the row indices after the delete, so the checks of column 2 go
    // by r, not by was.
    for (int r = 0; r < g.rows(); r += 2)
        again.emplace_back(r, QStringLiteral("again%1").arg(r));
    g.setColumnCells(2, again);
    for (int r = 0; r < g.rows(); ++r) {
        // Maps a row index back to the row it held before the delete: r 12 gives was 13.
        const int was = r < 12 ? r : r + 1;
        SCOPED_TRACE(was);
        EXPECT_EQ(g.cell(r, 0), was == n - 1 ? QString() : QString::number(was));
        const QString b = was == 7       ? QString(20000, u'w')
                          : was == 11    ? QStringLiteral("edited")
                          : was == n - 1 ? QString()
                                         : QStringLiteral("b%1").arg(was);
        EXPECT_EQ(g.cell(r, 1), b);
        // Even rows hold the second column write. Among the odd rows only row 9 (below 12, so its
        // index did not move) holds "c9", and the rest are empty.
        const QString c = r % 2 == 0 ? QStringLiteral("again%1").arg(r)
                          : was == 9 ? QStringLiteral("c9")
                                     : QString();
        EXPECT_EQ(g.cell(r, 2), c);
    }
}

// A checkbox cell is checked for "True", "TRUE", "true" or "1", and its text is then stored as
// "True". Anything else, including "yes", an empty text and " 1" with its leading blank, stores
// "False". An image column starts at "0".
TEST(GridModel, CheckBoxCellsHoldTrueOrFalse) {
    GridModel g({col("done", ColumnKind::CheckBox), col("icon", ColumnKind::Image)});
    const int fresh = g.addRow(); // a new row holds the empty values of the kinds
    EXPECT_EQ(g.cell(fresh, 0), "False");
    EXPECT_EQ(g.cell(fresh, 1), "0");
    const struct {
        const char *text;
        bool on;
    } cases[] = {{"True", true}, {"TRUE", true}, {"true", true}, {"1", true},
                 {"yes", false}, {"0", false},   {"", false},    {" 1", false}};
    for (const auto &c : cases) {
        const int r = g.addRow();
        g.setCell(r, 0, c.text);
        EXPECT_EQ(g.checked(r, 0), c.on) << c.text;
        EXPECT_EQ(g.cell(r, 0), c.on ? "True" : "False") << c.text;
    }
}

// Hiding a row keeps it in rows() and in the footer: the sum is 1 + 2 + 3 = 6 with row 1 hidden.
// The visibility signal fires once for the one hide.
TEST(GridModel, HiddenRowsStayAndCount) {
    auto gp = makeGrid({{"1"}, {"2"}, {"3"}}, {col("n", ColumnKind::Number, FooterKind::Sum)});
    GridModel &g = *gp;
    QSignalSpy spy(&g, &GridModel::rowVisibilityChanged);
    g.setRowVisible(1, false);
    EXPECT_FALSE(g.rowVisible(1));
    EXPECT_EQ(g.visibleRowCount(), 2);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.footerValue(0), 6.0);
    EXPECT_EQ(spy.count(), 1);
    g.setCell(1, 0, "5"); // visibility survives a write
    EXPECT_FALSE(g.rowVisible(1));
}

// Count gives 3 for three rows. Min reads 10 and -2, max reads 12000, 11000 and 13500, and sum
// reads 40 and 2 for 42. footerText formats the value through the current formatSettings().
TEST(GridModel, FootersOverAllRows) {
    auto gp =
        makeGrid({{"x", "10", "12000", "40"}, {"y", "", "11000", "abc"}, {"z", "-2", "13500", "2"}},
                 {col("c", ColumnKind::Text, FooterKind::Count),
                  col("min", ColumnKind::Number, FooterKind::Min),
                  col("max", ColumnKind::Number, FooterKind::Max),
                  col("sum", ColumnKind::Number, FooterKind::Sum)});
    GridModel &g = *gp;
    EXPECT_EQ(g.footerValue(0), 3.0);
    EXPECT_EQ(g.footerValue(1), -2.0); // empty cells are skipped, not 0
    EXPECT_EQ(g.footerValue(2), 13500.0);
    EXPECT_EQ(g.footerValue(3), 42.0); // unreadable text is skipped
    EXPECT_EQ(g.footerText(2), formatSettings().formatNumber(13500.0));
    g.setCell(0, 2, "20000");
    EXPECT_EQ(g.footerValue(2), 20000.0); // recomputed after a write
    // With no rows left, every footer reads 0, min and max included.
    g.clearRows();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g.footerValue(c), 0.0) << c;
}

TEST(GridModel, SortsByTheColumnsKind) {
    // The dates are written in the current short date format, so the test holds under any setting.
    const QString d1 = formatSettings().formatDate(QDate(2023, 12, 31));
    const QString d2 = formatSettings().formatDate(QDate(2024, 1, 2));
    const QString d3 = formatSettings().formatDate(QDate(2024, 11, 5));
    QVector<GridColumn> cols = {col("text"), col("num"), col("date", ColumnKind::Date),
                                col("flag", ColumnKind::CheckBox), col("id")};
    // The column's kind stays Text; only its sortKind is numeric.
    cols[1].sortKind = SortKind::Numeric; // a text column sorting numerically
    auto gp = makeGrid({{"b", "100", d3, "True", "0"},
                        {"B", "9", d1, "False", "1"},
                        {"a", "", "not a date", "True", "2"},
                        {"c", "10.5", d2, "False", "3"}},
                       cols);
    GridModel &g = *gp;
    // Cases run one after another on the same grid. The last one shows stability: after the date
    // sort gives ids 2, 1, 3, 0, sorting the flags keeps False rows 1 and 3 in that order, then
    // True rows 2 and 0.
    const struct {
        int col;
        bool asc;
        QStringList ids;
    } cases[] = {
        {0, true, {"1", "2", "0", "3"}}, // by character codes: B < a < b < c
        {1, true, {"2", "1", "3", "0"}}, // unreadable first, then 9 < 10.5 < 100
        {1, false, {"0", "3", "1", "2"}},
        {2, true, {"2", "1", "3", "0"}}, // dates as dates, not as text
        {3, true, {"1", "3", "2", "0"}}, // false before true, stable
    };
    for (const auto &c : cases) {
        g.sortByColumn(c.col, c.asc);
        EXPECT_EQ(column(g, 4), c.ids) << "column " << c.col << (c.asc ? " asc" : " desc");
        EXPECT_EQ(g.sortedColumn(), c.col);
        EXPECT_EQ(g.column(c.col).ascending, c.asc);
    }
    // Sorting moves rows with their visibility.
    g.sortByColumn(4, true);
    // After an ascending id sort, index 0 holds id "0". The descending sort moves that row to
    // index 3, and its hidden state goes with it.
    g.setRowVisible(0, false);
    g.sortByColumn(4, false);
    EXPECT_FALSE(g.rowVisible(3));
}

// The constructor turns given positions into a permutation. In-range positions not already taken
// are kept first; a -1, an out-of-range value or a repeat then gets the lowest free slot. For
// example, {1, 1, 0} keeps 1 and 0, so the second 1 gets 2, and {-1, 0, -1} gives column 1 slot 0,
// column 0 slot 1 and column 2 slot 2.
TEST(GridModel, PositionsAlwaysFormAPermutation) {
    const struct {
        const char *name;
        QVector<int> given;
        QVector<int> expected;
    } cases[] = {
        {"defaults", {-1, -1, -1}, {0, 1, 2}},
        {"valid", {2, 0, 1}, {2, 0, 1}},
        {"out of range", {0, 7, 1}, {0, 2, 1}},
        {"repeated", {1, 1, 0}, {1, 2, 0}},
        {"default slot taken", {1, -1, 0}, {1, 2, 0}},
        {"given slots before defaults", {-1, 0, -1}, {1, 0, 2}},
    };
    for (const auto &c : cases) {
        QVector<GridColumn> cols;
        for (int p : c.given) {
            // Only the position is set; the other fields keep their defaults.
            GridColumn gc;
            gc.position = p;
            cols.push_back(gc);
        }
        GridModel g(cols);
        QVector<int> got;
        for (int i = 0; i < g.columns(); ++i)
            got << g.column(i).position;
        EXPECT_EQ(got, c.expected) << c.name;
    }
    GridModel g({col("a"), col("b"), col("c")});
    // Column 2 takes slot 0 and the others shift right, so slots 0, 1 and 2 map to columns 2, 0
    // and 1.
    g.setColumnPosition(2, 0);
    EXPECT_EQ(g.columnAtPosition(0), 2);
    EXPECT_EQ(g.columnAtPosition(1), 0);
    EXPECT_EQ(g.columnAtPosition(2), 1);
    // column() returns a writable reference, so this position skips the normalising. The next
    // setColumnPosition must still map every slot from 0 to 2 to a column.
    g.column(0).position = 9; // set by hand, out of range
    g.setColumnPosition(1, 0);
    EXPECT_EQ(g.columnAtPosition(0), 1);
    for (int p = 0; p < 3; ++p)
        EXPECT_GE(g.columnAtPosition(p), 0) << p;
}

// Each case starts from the C locale with a day-first short date and changes only the time
// separator and the long time format. A date cell's text must read back as the same date and time
// under each.
TEST(GridModel, DateCellsReadWithTheTimeFormatsInForce) {
    const FormatSettings saved = formatSettings();
    const QDateTime afternoon(QDate(2031, 12, 24), QTime(13, 5, 7));
    const struct {
        const char *name;
        QChar timeSeparator;
        const char *longTime;
    } cases[] = {
        {"24-hour", u':', "hh:nn:ss"},
        {"12-hour with marker", u':', "h:nn:ss ampm"},
        {"dotted time", u'.', "hh:nn:ss"},
    };
    for (const auto &c : cases) {
        formatSettings() = FormatSettings::fromLocale(QLocale::c());
        formatSettings().setShortDateFormat("dd/mm/yyyy");
        formatSettings().setTimeSeparator(c.timeSeparator);
        formatSettings().setLongTimeFormat(c.longTime);
        GridModel g({col("when", ColumnKind::Date)});
        // As the date cells are written: the short date, a blank, the long time.
        g.setCell(g.addRow(), 0, formatSettings().formatDateTime(afternoon));
        // The second row is one hour earlier on the same day, so only the time of day orders the
        // two rows when sorted.
        g.setCell(g.addRow(), 0, formatSettings().formatDateTime(afternoon.addSecs(-3600)));
        EXPECT_EQ(g.dateTime(0, 0), afternoon) << c.name << ": " << g.cell(0, 0).toStdString();
        EXPECT_EQ(g.date(0, 0), afternoon.date()) << c.name;
        g.sortByColumn(0, true);
        EXPECT_EQ(g.dateTime(1, 0), afternoon) << c.name; // sorted by the time of day too
    }
    formatSettings() = saved;
}

// Each case writes into the same cell through setData. Blanks around a number are trimmed, and an
// empty text is stored as "0". A refused edit returns false and keeps the previous text: "4x"
// leaves "0" from the case before, and a value too large for a 32-bit int leaves "-7".
TEST(GridModel, AnEditOfAnIntegerCellMustBeAnInteger) {
    GridModel g({col("n", ColumnKind::Integer)});
    const int r = g.addRow();
    const struct {
        const char *typed;
        bool taken;
        const char *stored;
    } cases[] = {{" 42 ", true, "42"}, {"", true, "0"},    {"4x", false, "0"},
                 {"1.5", false, "0"},  {"-7", true, "-7"}, {"99999999999", false, "-7"}};
    for (const auto &c : cases) {
        EXPECT_EQ(g.setData(g.index(r, 0), QString::fromLatin1(c.typed)), c.taken) << c.typed;
        EXPECT_EQ(g.cell(r, 0), c.stored) << c.typed;
    }
}

TEST(GridModel, TakingRowsHandsTheStoredCellsOverWithOneReset) {
    // A load fills a grid of its own; the shown grid then takes its rows.
    const QVector<GridColumn> cols = {col("a"), col("b", ColumnKind::CheckBox)};
    // The builder has its own block, which ends before the rows are taken.
    GridModel loaded(cols);
    {
        GridRowBuilder b(loaded);
        for (int r = 0; r < 1000; ++r) {
            const QString a = QString::number(r);
            // Odd rows get "True", so row 1 is checked.
            const QStringView cells[] = {a, r % 2 ? u"True" : u"False"};
            b.appendRow(cells, 2);
        }
    }
    // Address of the stored text of the last cell, compared after the takeover to show the storage
    // moved.
    const QChar *stored = loaded.cellView(999, 0).data();
    auto shown = makeGrid({{"old", "True"}, {"older", "False"}}, cols);
    // Row 0 is hidden in the shown grid; after the takeover row 0 must be visible again.
    shown->setRowVisible(0, false);
    QSignalSpy resets(shown.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(shown.get(), &GridModel::changed);
    QSignalSpy loadedResets(&loaded, &QAbstractItemModel::modelReset);

    shown->takeRows(loaded);

    EXPECT_EQ(shown->rows(), 1000);
    EXPECT_EQ(shown->cell(999, 0), "999");
    EXPECT_TRUE(shown->checked(1, 1));
    EXPECT_TRUE(shown->rowVisible(0));
    EXPECT_EQ(shown->cellView(999, 0).data(), stored); // no cell was copied
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    // The source grid is left empty and gets its own single reset.
    EXPECT_EQ(loaded.rows(), 0);
    EXPECT_EQ(loadedResets.count(), 1);

    // The rows taken stay the grid's own: edits and more loads work on them.
    shown->setCell(0, 0, "edited");
    // A row added after the takeover gets the checkbox's empty value, "False".
    shown->addRow();
    EXPECT_EQ(shown->cell(0, 0), "edited");
    EXPECT_EQ(shown->cell(999, 0), "999");
    EXPECT_EQ(shown->cell(1000, 1), "False");

    // Taking the rows of an empty grid empties the shown one, without a change.
    GridModel empty(cols);
    // The empty source turns the shown grid's 1001 rows into none.
    shown->takeRows(empty);
    EXPECT_EQ(shown->rows(), 0);
    EXPECT_EQ(changes.count(), 2); // the edit above, nothing since
}

TEST(GridModel, FootersFollowWritesAsAFreshCountWould) {
    // Footers read once, then cells written, rows added and emptied: each
    // footer must read as it would over the grid from scratch.
    const QVector<GridColumn> cols = {col("sum", ColumnKind::Text, FooterKind::Sum),
                                      col("min", ColumnKind::Text, FooterKind::Min),
                                      col("max", ColumnKind::Text, FooterKind::Max),
                                      col("count", ColumnKind::Text, FooterKind::Count)};
    auto g = makeGrid({{"5", "5", "5", ""}, {"7", "7", "7", ""}}, cols);
    // Rebuilds a grid from the current texts and compares each footer value and
    // footerUnreadableText with those of the rebuilt grid.
    auto check = [&](const char *step) {
        QList<QStringList> rows;
        for (int r = 0; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columns(); ++c)
                cells << g->cell(r, c);
            rows << cells;
        }
        const auto fresh = makeGrid(rows, cols);
        for (int c = 0; c < g->columns(); ++c) {
            EXPECT_DOUBLE_EQ(g->footerValue(c), fresh->footerValue(c)) << step << " col " << c;
            EXPECT_EQ(g->footerUnreadableText(c), fresh->footerUnreadableText(c)) << step;
        }
    };
    check("start");
    // From rows 5 and 7, the sum is 12, the min 5 and the max 7; the Count column stays empty
    // throughout.
    const int r = g->addRow();
    check("empty row");
    for (int c = 0; c < 3; ++c)
        g->setCell(r, c, "2");
    check("new row");
    for (int c = 0; c < 3; ++c)
        g->setCell(0, c, "9"); // the old maximum's row grows
    // Rows 9, 7 and 2 give a sum of 18, a min of 2 and a max that moves from 7 to 9.
    check("rewritten");
    for (int c = 0; c < 3; ++c)
        g->setCell(r, c, ""); // the minimum leaves
    // With row 2 emptied, the min goes from 2 to 7 and the sum is 16.
    check("emptied");
    g->setCell(1, 0, "x");
    check("unreadable");
    g->setCell(1, 0, "4");
    check("readable again");
    for (int c = 0; c < 3; ++c) {
        g->setCell(0, c, "");
        g->setCell(1, c, "");
    }
    check("no numbers left");
    // A single number left makes both min and max 3.
    g->setCell(1, 1, "3");
    g->setCell(1, 2, "3");
    check("one number");
}

TEST(GridModel, SumFootersKeepNoRoundingOfNumbersTakenOut) {
    // The sum is read once, then cells holding numbers are rewritten: the
    // footer must hold the exact sum of what is left.
    struct Case {
        QStringList cells;
        QList<std::pair<int, QString>> writes;
        double sum;
    };
    // Removing 0.1 and 0.2 must give exactly 0. In doubles, 1E20 + 1 equals 1E20, so removing 1E20
    // must leave 1, and swapping it for 2 must give 3: the kept sum cannot come from subtracting
    // the old value.
    const QList<Case> cases = {
        {{"0.1", "0.2"}, {{0, ""}, {1, ""}}, 0.0},
        {{"1E20", "1"}, {{0, ""}}, 1.0},
        {{"1E20", "1"}, {{0, "2"}}, 3.0},
    };
    for (const Case &c : cases) {
        auto g = makeGrid({}, {col("sum", ColumnKind::Text, FooterKind::Sum)});
        for (const QString &cell : c.cells)
            g->setCell(g->addRow(), 0, cell);
        g->footerValue(0);
        for (const auto &[row, text] : c.writes)
            g->setCell(row, 0, text);
        EXPECT_EQ(g->footerValue(0), c.sum) << c.cells.join(u' ').toStdString();
    }
}

// A sum kept up to date as refuellings come, change and go reads as a
// fresh sum of the same cells, amounts that cancel as 0.
TEST(GridModel, AKeptSumEndsWhereAFreshSumEnds) {
    const FormatSettings saved = formatSettings();
    // A German locale, so "10,10" reads as 10.1, "x" does not read, and "" is empty.
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    const QStringList amounts = {"10,10",    "20,20", "-30,30", "0,1", "0,2",  "-0,3",  "0,3",
                                 "10000000", "0,01",  "",       "x",   "1E20", "-1E20", "0,005"};
    auto kept = makeGrid({}, {col("sum", ColumnKind::Number, FooterKind::Sum)});
    const auto fresh = [&] {
        QList<QStringList> rows;
        for (int r = 0; r < kept->rows(); ++r)
            rows << QStringList{kept->cell(r, 0)};
        return makeGrid(rows, {col("sum", ColumnKind::Number, FooterKind::Sum)});
    };
    // A fixed seed gives the same steps on every run.
    quint64 seed = 79;
    const auto next = [&](quint64 n) {
        // One linear congruential step on 64 bits; the high bits are then reduced to the range 0
        // to n-1.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((seed >> 33) % n);
    };
    for (int step = 0; step < 3000; ++step) {
        // Fewer than 3 rows forces a new row. Otherwise the action is 0 to add a row, 1 to rewrite
        // a cell, 2 to delete a row, or 3 to empty a cell.
        const int action = kept->rows() < 3 ? 0 : next(4);
        if (action == 0 || action == 1) // a new row, or a cell rewritten
            kept->setCell(action == 0 ? kept->addRow() : next(quint64(kept->rows())), 0,
                          amounts[next(quint64(amounts.size()))]);
        else if (action == 2)
            kept->deleteRow(next(quint64(kept->rows())));
        else
            kept->setCell(next(quint64(kept->rows())), 0, {});
        const double sum = kept->footerValue(0);
        ASSERT_EQ(sum, fresh()->footerValue(0)) << step;
        // A sum that cancels, such as 0,1 + 0,2 - 0,3, must be +0 and not -0.
        ASSERT_FALSE(std::signbit(sum) && sum == 0) << step;
    }

    kept->clearRows();
    // The expected footer texts in the German format: 12,5 - 2,25 + 0,75 gives "11", and the
    // cancelling lists give "0".
    const std::pair<QStringList, const char *> cases[] = {
        {{"10,10", "20,20", "-30,30"}, "0"},   {{"0,1", "0,2", "-0,3"}, "0"},
        {{"0,3", "-0,1", "-0,2"}, "0"},        {{"0,1", "0,2"}, "0,3"},
        {{"10000000", "0,01"}, "10000000,01"}, {{"12,5", "-2,25", "0,75"}, "11"},
    };
    for (const auto &[cells, text] : cases) {
        kept->clearRows();
        // Reading the footer of the empty grid here means the following additions update an
        // already-computed sum.
        kept->footerValue(0); // kept from here on
        for (const QString &c : cells)
            kept->setCell(kept->addRow(), 0, c);
        EXPECT_EQ(kept->footerText(0), text) << cells.join(u' ').toStdString();
    }
    formatSettings() = saved;
}

TEST(GridModel, ValuesReadFollowWritesRowMovesAndFormatChanges) {
    const FormatSettings saved = formatSettings();
    // C locale with day-first dates, so "02/03/2024" is 2 March 2024.
    formatSettings() = FormatSettings::fromLocale(QLocale::c());
    formatSettings().setShortDateFormat("dd/mm/yyyy");
    formatSettings().setDateSeparator(u'/');
    auto g = makeGrid({{"1.5", "02/03/2024"}, {"x", ""}, {"3", "05/06/2024"}},
                      {col("n", ColumnKind::Number, FooterKind::Sum), col("d", ColumnKind::Date)});
    // Each row as "number|ISO date", with "-" where tryNumber or date gives nothing.
    auto numbers = [&] {
        QStringList out;
        for (int r = 0; r < g->rows(); ++r) {
            const auto v = g->tryNumber(r, 0);
            const auto d = g->date(r, 1);
            out << (v ? QString::number(*v) : QStringLiteral("-")) + u'|' +
                       (d ? d->toString(Qt::ISODate) : QStringLiteral("-"));
        }
        return out;
    };
    EXPECT_EQ(numbers(), QStringList({"1.5|2024-03-02", "-|-", "3|2024-06-05"}));
    // A cell that does not read is filled, an empty one is not, as read and
    // after a write.
    EXPECT_TRUE(g->filled(1, 0));
    EXPECT_FALSE(g->filled(1, 1));
    g->setCell(1, 0, "2");
    g->setCell(1, 1, "01/01/2020");
    EXPECT_TRUE(g->filled(1, 1));
    EXPECT_EQ(numbers(), QStringList({"1.5|2024-03-02", "2|2020-01-01", "3|2024-06-05"}));
    // A descending number sort: 3, 2, 1.5.
    g->sortByColumn(0, false);
    EXPECT_EQ(numbers(), QStringList({"3|2024-06-05", "2|2020-01-01", "1.5|2024-03-02"}));
    // The row at index 0 moves to index 2 and the other two shift up.
    g->moveRowTo(0, 2);
    EXPECT_EQ(numbers(), QStringList({"2|2020-01-01", "1.5|2024-03-02", "3|2024-06-05"}));
    g->deleteRow(0);
    // The row holding 2 is removed and an empty row goes on top.
    g->insertRow(0);
    EXPECT_EQ(numbers(), QStringList({"-|-", "1.5|2024-03-02", "3|2024-06-05"}));
    EXPECT_FALSE(g->filled(0, 0));
    g->setCell(0, 0, "x");
    g->setCell(1, 0, "");
    EXPECT_TRUE(g->filled(0, 0));
    EXPECT_FALSE(g->filled(1, 0));
    g->setCell(1, 0, "1.5");
    g->appendRows({{"4", "07/08/2024"}});
    EXPECT_EQ(numbers(), QStringList({"-|-", "1.5|2024-03-02", "3|2024-06-05", "4|2024-08-07"}));
    // Removing the appended 4 leaves 1.5 + 3 = 4.5; row 0's "x" is skipped.
    g->deleteRow(3);
    EXPECT_EQ(g->footerValue(0), 4.5);
    // A comma as the decimal separator and months first: the same texts read anew.
    formatSettings().setDecimalSeparator(u',');
    formatSettings().setShortDateFormat("mm/dd/yyyy");
    EXPECT_EQ(numbers(), QStringList({"-|-", "-|2024-02-03", "3|2024-05-06"}));
    // The footer leaves out what no longer reads.
    EXPECT_EQ(g->footerValue(0), 3.0);
    // The text given is "x", that of row 0.
    EXPECT_EQ(g->footerUnreadableText(0), QStringLiteral("x"));
    formatSettings() = saved;
}

TEST(GridModel, WholeColumnsReadAsTheirCellsDo) {
    // After every kind of change, a whole column must give what each cell
    // reads from its text now, or nothing when a filled cell does not read.
    const FormatSettings saved = formatSettings();
    formatSettings() = FormatSettings::fromLocale(QLocale::c());
    formatSettings().setShortDateFormat("dd/mm/yyyy");
    formatSettings().setDateSeparator(u'/');
    // Row 1 holds a date with a time, row 4 an extreme number and an old date, and the checkbox
    // column starts with every row unchecked.
    auto g = makeGrid(
        {{"1.5", "02/03/2024"},
         {"", "02/03/2024 10:30"},
         {"3", ""},
         {"-2", "05/06/2024"},
         {"1E300", "01/01/1900"}},
        {col("n", ColumnKind::Number), col("d", ColumnKind::Date), col("c", ColumnKind::CheckBox)});
    // Odd rounds read all three columns with one wholeColumns call; even rounds use numberColumn
    // and dayColumn one at a time.
    int round = 0;
    auto check = [&](const char *step) {
        // Both columns in one pass, or each on its own.
        GridModel::WholeColumn both[] = {
            {0, GridModel::Kept::Number}, {1, GridModel::Kept::Day}, {2, GridModel::Kept::Checked}};
        if (++round % 2) {
            g->wholeColumns(both, 3);
        } else {
            both[0].values = g->numberColumn(0);
            both[1].values = g->dayColumn(1);
        }
        // A column's values are null if any filled cell fails to read. Otherwise each empty cell
        // is NaN and each other cell holds its value.
        const double *numbers = both[0].values;
        bool allRead = true;
        for (int r = 0; r < g->rows(); ++r) {
            const QString text = g->cell(r, 0);
            const auto want = formatSettings().parseNumber(text);
            allRead = allRead && (want || text.isEmpty());
            if (numbers && want) {
                EXPECT_EQ(numbers[r], *want) << step << " row " << r;
            } else if (numbers) {
                EXPECT_TRUE(std::isnan(numbers[r])) << step << " row " << r;
            }
        }
        EXPECT_EQ(numbers != nullptr, allRead) << step;
        const double *days = both[1].values;
        allRead = true;
        for (int r = 0; r < g->rows(); ++r) {
            const QString text = g->cell(r, 1);
            const auto want = formatSettings().parseDateAndTime(text);
            allRead = allRead && (want || text.isEmpty());
            // A day value is the Julian day times kMsecsPerDay plus the milliseconds since
            // midnight.
            if (days && want) {
                EXPECT_EQ(days[r], double(want->first.toJulianDay() * GridModel::kMsecsPerDay +
                                          want->second.msecsSinceStartOfDay()))
                    << step << " row " << r;
            } else if (days) {
                EXPECT_TRUE(std::isnan(days[r])) << step << " row " << r;
            }
        }
        EXPECT_EQ(days != nullptr, allRead) << step;
        // Checkbox values exist only on odd rounds, as 1 for checked and 0 for unchecked.
        for (int r = 0; round % 2 && r < g->rows(); ++r)
            EXPECT_EQ(both[2].values[r], g->checked(r, 2) ? 1 : 0) << step << " row " << r;
    };
    check("start");
    // Reading single cells first, so the whole-column read must agree with what was already read.
    g->tryNumber(3, 0); // some cells read one by one first
    g->date(0, 1);
    check("read again");
    g->setCell(2, 0, "x");
    // 31 February is not a date, so column 1 must come back null.
    g->setCell(2, 1, "31/02/2024");
    check("unreadable");
    // A lone blank is not an empty text, so whether the column reads follows parseNumber.
    g->setCell(2, 0, " ");
    check("blank");
    g->setCell(2, 0, "4");
    g->setCell(2, 1, "07/08/2024");
    check("readable again");
    // A row not read since its write moves above a cell that does not read.
    g->setCell(3, 0, "9");
    g->setCell(3, 1, "09/09/2024");
    g->setCell(1, 0, "x");
    g->setCell(1, 1, "x");
    check("unreadable above a row not read");
    // The row written but not read since now sits above the row holding "x".
    g->moveRowTo(3, 0);
    g->setCell(2, 0, "2");
    g->setCell(2, 1, "");
    check("the row not read on top");
    g->setCell(3, 0, "8");
    g->setCell(1, 0, "x");
    g->setChecked(0, 2, true);
    g->setChecked(3, 2, true);
    check("unreadable again");
    g->sortByColumn(0, true);
    g->setCell(0, 0, "1");
    check("sorted with a row not read");
    g->insertRow(1);
    check("inserted");
    g->setChecked(1, 2, true);
    g->setChecked(0, 2, false);
    check("ticked");
    g->setCell(1, 0, "x");
    g->deleteRow(1);
    check("unreadable row deleted");
    g->moveRowTo(4, 0);
    g->setCell(0, 0, "y");
    check("moved and written");
    g->moveRowTo(0, 3);
    check("moved back");
    g->setCell(3, 0, "7");
    g->sortByColumn(0, false);
    check("sorted");
    g->sortByColumn(1, true);
    check("sorted by date");
    g->appendRows({{"5", "x"}, {"", ""}});
    check("appended");
    g->deleteRow(g->rows() - 2);
    check("deleted");
    // A comma as the decimal separator and months first: the same texts read anew.
    formatSettings().setDecimalSeparator(u',');
    formatSettings().setShortDateFormat("mm/dd/yyyy");
    check("format changed");
    g->setCell(0, 0, "2,5");
    check("after the format change");
    // With no rows, nothing fails to read, so each column must be non-null even though it is
    // empty.
    g->clearRows();
    check("no rows");
    formatSettings() = saved;
}

TEST(GridModel, AColumnReadWhereMarkedLooksOnlyAtThoseRows) {
    // Row 1 holds "x" and row 3 is empty.
    auto g = makeGrid({{"1"}, {"x"}, {"3"}, {""}, {"5"}}, {col("n", ColumnKind::Number)});
    const unsigned char all[] = {1, 1, 1, 1, 1}, someRows[] = {1, 0, 1, 1, 0},
                        badRow[] = {0, 1, 0, 0, 0};
    // The callback marks which rows the whole-column read may look at; only column 0 is read, as
    // numbers.
    auto read = [&](const unsigned char *where) {
        GridModel::WholeColumn w{0, GridModel::Kept::Number,
                                 [where](int row) { return where[row] != 0; }};
        g->wholeColumns(&w, 1);
        return w.values;
    };
    // Rows 0, 2 and 3 are marked. Row 1's "x" is skipped, so the read succeeds, and empty row 3
    // gives NaN.
    const double *v = read(someRows);
    ASSERT_NE(v, nullptr); // the row that does not read is not asked for
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[2], 3);
    EXPECT_TRUE(std::isnan(v[3]));
    // Marking only row 1, or every row, reaches the "x" and gives null, as numberColumn does.
    EXPECT_EQ(read(badRow), nullptr);
    EXPECT_EQ(read(all), nullptr);
    EXPECT_EQ(g->numberColumn(0), nullptr);
    // Row 4 is written while unmarked; the marked rows still read as before.
    g->setCell(4, 0, "6"); // a row not read before, written
    EXPECT_EQ(read(someRows)[2], 3);
    g->setCell(1, 0, "2");
    v = read(all);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[4], 6);
    // Once every row reads, numberColumn gives the same array as the read with every row marked.
    EXPECT_EQ(g->numberColumn(0), v);
}
