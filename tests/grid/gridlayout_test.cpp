// Grid layout files: what a save writes, what a load applies, and the
// damaged files a load must survive.
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "grid/gridlayout.h"
#include "grid/gridmodel.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QVector<GridColumn> calendarColumns() {
    QVector<GridColumn> cols(3);
    const char *headers[] = {"Module", "Date", "Action"};
    for (int i = 0; i < 3; ++i) {
        cols[i].header = QString::fromLatin1(headers[i]);
        cols[i].width = 90;
    }
    cols[1].kind = ColumnKind::Date;
    return cols;
}

// Reads the file as UTF-8 and splits on LF or CRLF, so a fixture and a fresh save compare equal
// whatever their line endings. Trailing empty lines are dropped, so a final newline never counts
// as a line. If the open fails, the EXPECT logs it and the result is an empty list.
QStringList fileLines(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression("\r?\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// ASSERT_TRUE in a void helper returns from the helper only, so a failed open leaves the caller
// running with the file unwritten.
void writeFile(const QString &path, const QByteArray &text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Entry c is the display position of model column c. For example, {1, 2, 0} means column 0 shows
// second and column 2 shows first.
QVector<int> positions(const GridModel &g) {
    QVector<int> p;
    for (int c = 0; c < g.columns(); ++c)
        p << g.column(c).position;
    return p;
}

} // namespace

TEST(GridLayout, SavesTheCalendarExampleLineForLine) {
    GridModel g(calendarColumns());
    g.column(0).visible = false;
    g.setColumnPosition(2, 0); // Action, Module, Date
    g.column(0).width = 120;
    g.column(1).width = 80;
    g.column(2).width = 200;
    // Descending by the Date column, so the saved file carries a sort column and a non-ascending
    // sort kind for the fixture to match.
    g.sortByColumn(1, false);
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.ini");
    SaveGridLayoutToIni(g, path, "TASK");
    EXPECT_EQ(fileLines(path), fileLines(fixturePath("grid/calendar.ini")));
}

TEST(GridLayout, LoadsTheCalendarExample) {
    GridModel g(calendarColumns());
    const QDate days[] = {QDate(2024, 3, 1), QDate(2024, 5, 1), QDate(2023, 1, 9)};
    for (const QDate &d : days)
        g.setCell(g.addRow(), 1, formatSettings().formatDate(d));
    LoadGridLayoutFromIni(g, fixturePath("grid/calendar.ini"), "TASK");
    // The fixture stores the order Action, Module, Date. That gives Action position 0, Module 1
    // and Date 2, hence {1, 2, 0} by model column.
    EXPECT_EQ(positions(g), (QVector<int>{1, 2, 0}));
    EXPECT_FALSE(g.column(0).visible);
    EXPECT_TRUE(g.column(1).visible);
    EXPECT_EQ(g.column(2).width, 200);
    EXPECT_EQ(g.sortedColumn(), 1);
    EXPECT_FALSE(g.column(1).ascending);
    // The rows follow the stored sort: by date, newest first.
    EXPECT_EQ(g.date(0, 1), QDate(2024, 5, 1));
    EXPECT_EQ(g.date(2, 1), QDate(2023, 1, 9));
}

// The file holds only a Visible Columns section, yet the constructor's sort, hidden column and
// swapped positions are all reset. A load applies defaults for every section it does not find, not
// the values the columns already had.
TEST(GridLayout, LoadsWhatOnlySetAllColumnsVisibleWrote) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fuelgrid.ini");
    writeFile(path, "[Visible ColumnsTASK]\r\nColumn0=1\r\nColumn1=1\r\n");
    QVector<GridColumn> cols = calendarColumns();
    cols[1].sorted = true; // a design-time sort
    cols[1].ascending = false;
    cols[2].visible = false;
    cols[0].position = 2;
    cols[2].position = 0;
    GridModel g(cols);
    LoadGridLayoutFromIni(g, path, "TASK");
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(g.column(c).ascending) << c;
        EXPECT_TRUE(g.column(c).visible) << c; // a column with no stored value is shown
        EXPECT_EQ(g.column(c).width, 90) << c;
    }
    EXPECT_EQ(g.sortedColumn(), -1);
    EXPECT_EQ(positions(g), (QVector<int>{0, 1, 2}));
}

// Each case lists the expected positions, visibility, sort kind and width per column after loading
// the damaged text into fresh calendar columns. Traced from the cases: an out-of-range or repeated
// position falls back to a free slot, so three 1s give {1, 0, 2}. A visibility of "no" counts as
// shown while "0" hides. A width of "wide" or -5 keeps 90. Only the exact text "Ascending" keeps a
// column ascending.
TEST(GridLayout, DamagedFilesStillGiveAValidLayout) {
    const struct {
        const char *name;
        QByteArray text;
        QVector<int> positions;
        QVector<bool> visible;
        QVector<bool> ascending;
        QVector<int> widths;
    } cases[] = {
        {"position out of range",
         "[PositionsTASK]\nColumn0=2\nColumn1=13\nColumn2=0\n",
         {2, 1, 0},
         {1, 1, 1},
         {1, 1, 1},
         {90, 90, 90}},
        {"position repeated",
         "[PositionsTASK]\nColumn0=1\nColumn1=1\nColumn2=1\n",
         {1, 0, 2},
         {1, 1, 1},
         {1, 1, 1},
         {90, 90, 90}},
        {"negative position",
         "[PositionsTASK]\nColumn0=-1\nColumn1=0\n",
         {1, 0, 2},
         {1, 1, 1},
         {1, 1, 1},
         {90, 90, 90}},
        {"not numbers give defaults",
         "[Visible ColumnsTASK]\nColumn0=no\nColumn1=0\nColumn2=7\n"
         "[Columns SizesTASK]\nColumn0=wide\nColumn1=-5\nColumn2=150\n",
         {0, 1, 2},
         {1, 0, 1},
         {1, 1, 1},
         {90, 90, 150}},
        {"sort kind is case-sensitive",
         "[Columns Sort KindTASK]\nColumn0=ascending\nColumn1=Ascending\nColumn2=\n",
         {0, 1, 2},
         {1, 1, 1},
         {0, 1, 0},
         {90, 90, 90}},
        {"fewer columns saved, count ignored",
         "[CommonTASK]\nColumnsCount=99\n[PositionsTASK]\nColumn0=1\nColumn1=0\n"
         "[Visible ColumnsTASK]\nColumn0=0\n",
         {1, 0, 2},
         {0, 1, 1},
         {1, 1, 1},
         {90, 90, 90}},
    };
    QTemporaryDir dir;
    // Every case overwrites the same file and loads into a new model, so no case sees the previous
    // one's layout.
    for (const auto &c : cases) {
        const QString path = dir.filePath("damaged.ini");
        writeFile(path, c.text);
        GridModel g(calendarColumns());
        LoadGridLayoutFromIni(g, path, "TASK");
        EXPECT_EQ(positions(g), c.positions) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.column(i).visible, c.visible[i]) << c.name << " column " << i;
            EXPECT_EQ(g.column(i).ascending, c.ascending[i]) << c.name << " column " << i;
            EXPECT_EQ(g.column(i).width, c.widths[i]) << c.name << " column " << i;
        }
    }
}

TEST(GridLayout, SaveKeepsOtherLinesAndRoundTrips) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tripgrid.ini");
    // The [Other] section and a Column7 key for a column the model does not have are there to show
    // that a save rewrites only the keys it owns.
    writeFile(path, "[Visible ColumnsTASK]\r\nColumn0=1\r\nColumn7=0\r\n[Other]\r\nKey=kept\r\n");
    GridModel g(calendarColumns());
    g.column(2).visible = false;
    g.setColumnPosition(0, 2);
    SaveGridLayoutToIni(g, path, "TASK");
    const QStringList lines = fileLines(path);
    EXPECT_TRUE(lines.contains("Key=kept"));
    EXPECT_TRUE(lines.contains("Column7=0")); // keys of columns beyond the count stay

    GridModel back(calendarColumns());
    LoadGridLayoutFromIni(back, path, "TASK");
    // Positions written by the save come back unchanged through a load of the same file.
    EXPECT_EQ(positions(back), positions(g));
    EXPECT_FALSE(back.column(2).visible);
}

TEST(GridLayout, AFailedSaveNamesTheFile) {
    GridModel g(calendarColumns());
    try {
        SaveGridLayoutToIni(g, "/nonexistent/folder/grid.ini", "TASK");
        FAIL();
    } catch (const FqException &e) {
        EXPECT_TRUE(e.message().contains("/nonexistent/folder/grid.ini"))
            << e.message().toStdString();
    }
}

TEST(GridLayout, ASaveWritesTheWholeLayoutOrNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fuelgrid.ini");
    const QByteArray old = "[Visible ColumnsFUEL]\r\nColumn0=0\r\n[Other]\r\nKey=kept\r\n";
    writeFile(path, old);
    // Twenty default columns give a layout far larger than the 200 bytes of room the limit below
    // allows beyond the old file.
    QVector<GridColumn> cols(20);
    GridModel g(cols);
    g.setColumnPosition(19, 0);
    g.sortByColumn(3, false);

    // Far bigger than the limit: one key at a time would leave a part of the
    // layout behind; the save leaves the old file whole.
    {
        // The limit lives only in this block, so the second save further down runs without it.
        const FileSizeLimit limit(old.size() + 200);
        EXPECT_THROW(SaveGridLayoutToIni(g, path, "FUEL"), FqException);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    f.close();
    // A failed save leaves no extra file behind in the folder, only the original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"fuelgrid.ini"});

    // With no limit, the same layout saves in full and still keeps the [Other] section.
    SaveGridLayoutToIni(g, path, "FUEL");
    GridModel back(cols);
    LoadGridLayoutFromIni(back, path, "FUEL");
    EXPECT_EQ(positions(back), positions(g));
    EXPECT_EQ(back.sortedColumn(), 3);
    EXPECT_TRUE(fileLines(path).contains("Key=kept"));
}
