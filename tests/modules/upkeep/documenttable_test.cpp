// The document table: its file read whole or not at all, the stamps the OK
// writes, the vehicle filter and the look of a row.
#include <gtest/gtest.h>

#include "base/formatsettings.h"
#include "modules/upkeep/documenttable.h"
#include "storage/gridtextfile.h"
#include "testsupport.h"

namespace {
// Builds a UTF-16LE file image: the two-byte byte order mark, then the raw UTF-16 code units of
// text at two bytes per QChar, which is the encoding every test file here is written in.
QByteArray wide(const QString &text) {
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}

// Nine semicolon-separated fields ending in CRLF. The comment field "a|b" loads as "a\r\nb", so a
// bar in the file stands for a line break in the cell.
const QString row1 = QStringLiteral("Insurance;Van;Ann;123;docs\\ins.pdf;True;a|b;01.03.2024;01.03.2024 10:00:00\r\n");
} // namespace

TEST(DocumentTable, LoadsAWholeFileAndRefusesADamagedOne) {
    TempProgramFolder folder;
    DottedDateFormats formats; // the rows' own
    GridModel grid(documentColumns());
    // With no file present, load reports failure by returning false rather than throwing.
    EXPECT_FALSE(DocumentTable::load(grid, folder.file("documents.dat")));

    folder.write("documents.dat", wide(row1 + row1));
    ASSERT_TRUE(DocumentTable::load(grid, folder.file("documents.dat")));
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(rowCells(grid, 0),
              (QStringList{"Insurance", "Van", "Ann", "123", "docs\\ins.pdf", "True", "a\r\nb",
                           "01.03.2024", "01.03.2024 10:00:00"}));
    // The save must reproduce the loaded file byte for byte, including the byte order mark and the
    // bar-for-line-break encoding of the comment.
    DocumentTable::save(grid, folder.file("copy.dat"));
    EXPECT_EQ(folder.read("copy.dat"), folder.read("documents.dat"));

    struct Case {
        const char *name;
        QByteArray bytes;
        const char *why;
    };
    // Each damaged image must throw an EReadError that names its cause. "cut short" drops seven
    // bytes from the second row. "half a character" drops one byte, which leaves an odd byte
    // count. "binary" is not UTF-16 text. "ten fields" has one field more than the nine columns.
    const Case cases[] = {
        {"cut short", wide(row1 + row1).chopped(7), "cut short"},
        {"half a character", wide(row1).chopped(1), "cut short"},
        {"binary", QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00\r\n", 12), "binary data"},
        {"ten fields", wide(QStringLiteral("a;b;c;d;e;True;g;h;i;j\r\n")), "out of bounds"},
    };
    for (const Case &c : cases) {
        folder.write("documents.dat", c.bytes);
        const QString error = thrown([&] { DocumentTable::load(grid, folder.file("documents.dat")); });
        EXPECT_TRUE(error.startsWith(QLatin1String("EReadError: The document table")))
            << c.name << ": " << error;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << error;
        // The grid still holds the two rows from the good load, so a failed load leaves it
        // untouched rather than half filled.
        EXPECT_EQ(grid.rows(), 2) << c.name;
    }
}

TEST(DocumentTable, StampsANewEntryTwiceAndAnEditOnce) {
    DottedDateFormats formats;
    QDateTime now(QDate(2024, 3, 1), QTime(14, 5, 9));
    // Each call to the clock moves it on one second. A new entry therefore gets 14:05:09 as its
    // first stamp and 14:05:10 as its second, which shows that the two stamps come from separate
    // readings.
    auto clock = [&] {
        const QDateTime t = now;
        now = now.addSecs(1); // each reading its own
        return t;
    };
    GridModel grid(documentColumns());
    DocumentFields f{"Licence", "Van", "Ann", "X1", "lic.pdf", true, "one\r\ntwo"};
    // Row -1 asks for a new row; writeDocument returns the index it wrote, here 0.
    ASSERT_EQ(writeDocument(grid, -1, f, clock), 0);
    EXPECT_EQ(rowCells(grid, 0), (QStringList{"Licence", "Van", "Ann", "X1", "lic.pdf", "True",
                                               "one\r\ntwo", "01.03.2024 14:05:09",
                                               "01.03.2024 14:05:10"}));

    now = QDateTime(QDate(2024, 4, 2), QTime(0, 0));
    f.active = false;
    f.vehicle.clear();
    // The edit rewrites row 0 in place. Only the last stamp changes, and the first stays
    // 01.03.2024 14:05:09. A time of exactly midnight is written as the date alone, while one
    // second past midnight keeps its time.
    EXPECT_EQ(writeDocument(grid, 0, f, clock), 0);
    EXPECT_EQ(rowCells(grid, 0), (QStringList{"Licence", "", "Ann", "X1", "lic.pdf", "False",
                                               "one\r\ntwo", "01.03.2024 14:05:09", "02.04.2024"}));
    EXPECT_EQ(documentFields(grid, 0).comment, "one\r\ntwo");
    EXPECT_FALSE(documentFields(grid, 0).active);
    EXPECT_EQ(documentStamp(QDateTime(QDate(2024, 4, 2), QTime(0, 0, 1))), "02.04.2024 00:00:01");
}

TEST(DocumentTable, FiltersByTheOpenVehicle) {
    GridModel grid(documentColumns());
    // Row 0 is then unchecked as inactive, yet it still shows under the filter, so the vehicle
    // filter ignores Active.
    const QStringList vehicles = {"VAN", "van 2", "Caravan", "Golf", "", "Vän"};
    for (const QString &v : vehicles)
        grid.setCell(grid.addRow(), DocumentCol::Vehicle, v);
    grid.setChecked(0, DocumentCol::Active, false);
    auto shown = [&] {
        QStringList out;
        for (int r = 0; r < grid.rows(); ++r)
            if (grid.rowVisible(r))
                out << grid.cell(r, DocumentCol::Vehicle);
        return out;
    };
    // Matching is a case-insensitive substring test: "Van" finds "VAN", "van 2" and "Caravan", but
    // not "Vän" or the empty vehicle.
    filterDocumentsByVehicle(grid, QStringLiteral("Van"));
    EXPECT_EQ(shown(), (QStringList{"VAN", "van 2", "Caravan"}));
    // An empty vehicle shows every row again.
    filterDocumentsByVehicle(grid, QString());
    EXPECT_EQ(shown(), vehicles);
}

TEST(DocumentTable, DrawsInactiveStruckAndMissingFilesRedBold) {
    GridModel grid(documentColumns());
    grid.setChecked(grid.addRow(), DocumentCol::Active, false);
    grid.setChecked(grid.addRow(), DocumentCol::Active, true);
    struct Case {
        int row;
        bool exists, strikeOut, missing;
    } cases[] = {{0, true, true, false}, {1, false, false, true}, {0, false, true, true},
                 {1, true, false, false}};
    for (const Case &c : cases) {
        const DocumentLook look = documentLook(grid, c.row, c.exists);
        EXPECT_EQ(look.strikeOut, c.strikeOut) << c.row << c.exists;
        EXPECT_EQ(look.missing, c.missing) << c.row << c.exists;
    }
}
