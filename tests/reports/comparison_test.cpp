// The all-vehicle comparison: the row a save writes, the row colours, the
// activity toggle's two files byte for byte, Delete Row, and damaged
// "alldata.dat" and "dis_vehicle.dat" files that must cost no row.
#include <QFile>
#include <gtest/gtest.h>

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "reports/comparison.h"
#include "storage/inactivevehicles.h"
#include "testsupport.h"
#include "vehicle/workspace.h"

namespace {

// The comparison table and the inactive list are both kept as UTF-16LE with a byte order mark, so
// expected file contents are built with this.
QByteArray wide(const QString &text) {
    return textcodec::utf16LeWithBom(text);
}

// Fixed figures for one vehicle; the health index is stored without "%", and a save writes it with
// "%" (75 becomes "75%" in golfLine).
VehicleSummaryValues figures(const QString &name, const QString &health = QStringLiteral("75")) {
    VehicleSummaryValues v;
    v.VehicleName = name;
    v.Distance = QStringLiteral("1200");
    v.FuelQuantity = QStringLiteral("80");
    v.TotalCost = QStringLiteral("300");
    v.AverageCost = QStringLiteral("0.25");
    v.FuelConsumption = QStringLiteral("6.67");
    v.FuelCost = QStringLiteral("0.2");
    v.MaintenanceCost = QStringLiteral("0.03");
    v.PaymentCost = QStringLiteral("0");
    v.PartCost = QStringLiteral("0.01");
    v.VehicleHealthIndex = health;
    v.NextDueDate = QStringLiteral("01.05.2024");
    v.NextDueOdometer = QStringLiteral("15000");
    return v;
}

// The line StatSaving writes for `name` after "Polo" was saved with 75.
const QString golfLine = QStringLiteral(
    "Golf;1200;80;300;0.25;6.67;0.2;0.03;0;0.01;75%;01.05.2024;15000;14100;False\r\n");

// Each test gets a program folder of its own for alldata.dat and dis_vehicle.dat, dotted date
// formats, and a fresh VehicleComparison.
class ComparisonTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    DottedDateFormats formats;
    VehicleComparison comparison;

    // The third argument, 14100, is the actual odometer, the fourteenth of golfLine's fifteen
    // fields; the fifteenth is the Inactive mark.
    void save(const QString &name, const QString &health = QStringLiteral("75")) {
        comparison.statSaving(name, figures(name, health), QStringLiteral("14100"));
    }
    // Raw bytes, so that tests compare the encoding as well as the text.
    QByteArray table() const { return folder.read("alldata.dat"); }
    // The names of the rows held in memory, in row order, not those read from the file.
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < comparison.table.rows(); ++r)
            out << comparison.table.cell(r, ComparisonCol::VehicleName);
        return out;
    }
};

} // namespace

TEST_F(ComparisonTest, ASaveWritesItsRowAndKeepsNameAndInactiveMark) {
    // The column list must match ComparisonCol::Count, or the field positions in golfLine would
    // shift.
    EXPECT_EQ(comparisonColumns().size(), ComparisonCol::Count);
    save(QStringLiteral("Golf"));
    EXPECT_EQ(table(), wide(golfLine));

    // The Inactive mark and the name stay at the next save; the figures change.
    folder.write("alldata.dat", wide(QString(golfLine).replace("False", "True")));
    VehicleSummaryValues later = figures(QStringLiteral("Golf"), QStringLiteral("100"));
    later.Distance = QStringLiteral("1300");
    later.NextDueDate.clear();
    // The new figures replace the old, and the cleared due date becomes an empty field between
    // "100%" and "15000".
    comparison.statSaving(QStringLiteral("Golf"), later, QStringLiteral("14200"));
    EXPECT_EQ(table(), wide(QStringLiteral("Golf;1300;80;300;0.25;6.67;0.2;0.03;0;0.01;100%;;"
                                           "15000;14200;True\r\n")));

    // A name that differs in case is another vehicle: a row of its own.
    save(QStringLiteral("GOLF"));
    // Names match case-sensitively, so "GOLF" is appended after "Golf" instead of replacing it.
    EXPECT_EQ(names(), (QStringList{"Golf", "GOLF"}));
    EXPECT_EQ(comparison.table.cell(1, ComparisonCol::InactiveVehicle), "False");

    // A name the table holds twice: both rows are rewritten.
    folder.write("alldata.dat", wide(QStringLiteral("Golf;1;;;;;;;;;;;;;True\r\nPolo;2;;;;;;;;;;;;;"
                                                    "False\r\nGolf;3;;;;;;;;;;;;;False\r\n")));
    // Both Golf rows get the new figures, each keeps its own Inactive mark (True for the first,
    // False for the third), and Polo between them stays untouched.
    save(QStringLiteral("Golf"));
    EXPECT_EQ(table(), wide(QString(golfLine).replace("False", "True") +
                            QStringLiteral("Polo;2;;;;;;;;;;;;;False\r\n") + golfLine));
}

// After the file is removed, the second save writes the Golf row it still holds in memory as well
// as the new Polo row.
TEST_F(ComparisonTest, ATableFileGoneKeepsTheRowsInMemory) {
    save(QStringLiteral("Golf"));
    QFile::remove(folder.file("alldata.dat"));
    save(QStringLiteral("Polo"));
    EXPECT_EQ(table(), wide(golfLine + QString(golfLine).replace("Golf", "Polo")));
}

// In these cases Inactive decides first; then a due date before today gives Overdue; then an
// actual odometer above the due one gives Overdue and one at or below it gives InTime; otherwise
// the row is Plain, a due date equal to today included.
TEST_F(ComparisonTest, ColoursRowsByInactivityDueDateAndOdometer) {
    const QDate today(2024, 5, 10);
    struct Case {
        const char *name;
        const char *due, *dueOdometer, *actual, *inactive;
        ComparisonLook look;
    };
    using L = ComparisonLook;
    const Case cases[] = {
        {"inactive and overdue", "09.05.2024", "100", "200", "True", L::Inactive},
        {"inactive as 1", "", "", "", "1", L::Inactive},
        {"due yesterday", "09.05.2024", "", "", "False", L::Overdue},
        {"due today", "10.05.2024", "", "", "False", L::Plain},
        {"due today, odometer equal", "10.05.2024", "500", "500", "False", L::InTime},
        {"odometer one more", "", "500", "501", "", L::Overdue},
        {"odometer one less", "", "500", "499", "", L::InTime},
        {"no actual odometer", "", "500", "", "", L::Plain},
        {"nothing", "", "", "", "", L::Plain},
    };
    GridModel &g = comparison.table;
    for (const Case &c : cases) {
        // Each case starts from an empty grid, so its single row sits at index 0.
        g.clearRows();
        const int r = addCells(g, {{ComparisonCol::NextDueDate, c.due},
                                   {ComparisonCol::NextDueOdometer, c.dueOdometer},
                                   {ComparisonCol::ActualOdometer, c.actual},
                                   {ComparisonCol::InactiveVehicle, c.inactive}});
        EXPECT_EQ(int(comparisonLook(g, r, today)), int(c.look)) << c.name;
    }
    // A cell that does not read decides nothing: the view leaves the row as it is.
    for (auto [col, text] : {std::pair{ComparisonCol::NextDueDate, "2024-05-09"},
                             std::pair{ComparisonCol::NextDueOdometer, "x"},
                             std::pair{ComparisonCol::ActualOdometer, "1.2.3"}}) {
        g.clearRows();
        // On their own these cells, 500 due and 400 actual, would give InTime; each pass then
        // spoils one cell and expects an EConvertError instead of a look.
        const int r = addCells(
            g, {{ComparisonCol::NextDueOdometer, "500"}, {ComparisonCol::ActualOdometer, "400"}});
        g.setCell(r, col, QString::fromLatin1(text));
        EXPECT_TRUE(thrown([&] { comparisonLook(g, r, today); }).startsWith("EConvertError"))
            << text;
    }
}

TEST_F(ComparisonTest, TheToggleWritesBothFilesAndReloadsTheInactiveList) {
    Workspace ws;
    // Golf.fqf makes "Golf" the open vehicle, and only a row with exactly that name counts as the
    // open one.
    ws.setFuelFilePath(folder.file("Golf.fqf"));
    save(QStringLiteral("Golf"));
    save(QStringLiteral("Polo"));
    save(QStringLiteral("golf"));

    // In these calls toggleActivity returns true only when it marks the open vehicle inactive;
    // "golf" at row 2 is still marked, as the checks below show.
    EXPECT_FALSE(comparison.toggleActivity(2, ws)) << "\"golf\" is not the open \"Golf\"";
    EXPECT_TRUE(comparison.toggleActivity(0, ws));
    const QString polo = QString(golfLine).replace("Golf", "Polo");
    const QString lower = QString(golfLine).replace("Golf", "golf");
    EXPECT_EQ(table(), wide(QString(golfLine).replace("False", "True") + polo +
                            QString(lower).replace("False", "True")));
    // The list file holds the inactive names in table row order, one per CRLF line, in UTF-16LE.
    EXPECT_EQ(folder.read("dis_vehicle.dat"), wide(QStringLiteral("Golf\r\ngolf\r\n")));
    EXPECT_EQ(ws.disabledList, (QStringList{"Golf", "golf"}));

    // The last inactive vehicle made active again: the mark alone.
    EXPECT_FALSE(comparison.toggleActivity(0, ws));
    EXPECT_FALSE(comparison.toggleActivity(2, ws));
    // An empty list is written as the byte order mark alone, not removed.
    EXPECT_EQ(folder.read("dis_vehicle.dat"), QByteArray("\xFF\xFE"));
    EXPECT_TRUE(ws.disabledList.isEmpty());
    EXPECT_EQ(table(), wide(golfLine + polo + lower));

    // A write that fails changes neither file nor the mark shown.
    {
        // Under a 16-byte file size limit the write cannot finish, so the toggle throws.
        FileSizeLimit limit(16);
        EXPECT_FALSE(thrown([&] { comparison.toggleActivity(1, ws); }).isEmpty());
    }
    // Row 1 (Polo) is left unmarked in memory because the write failed.
    EXPECT_FALSE(comparison.table.checked(1, ComparisonCol::InactiveVehicle));
    EXPECT_EQ(table(), wide(golfLine + polo + lower));
    EXPECT_EQ(folder.read("dis_vehicle.dat"), QByteArray("\xFF\xFE"));
}

TEST_F(ComparisonTest, DeleteRowWritesTheTableAndLeavesTheInactiveList) {
    Workspace ws;
    save(QStringLiteral("Golf"));
    save(QStringLiteral("Polo"));
    // Golf is made inactive before its row goes, so the list file names it.
    comparison.toggleActivity(0, ws);
    comparison.deleteRow(0);
    EXPECT_EQ(table(), wide(QString(golfLine).replace("Golf", "Polo")));
    // Deleting the row does not take Golf off the inactive list.
    EXPECT_EQ(folder.read("dis_vehicle.dat"), wide(QStringLiteral("Golf\r\n")));
    {
        // A 1-byte limit stops even the two-byte mark that an empty table would be written as.
        FileSizeLimit limit(1); // not even the mark of an empty table
        EXPECT_FALSE(thrown([&] { comparison.deleteRow(0); }).isEmpty());
    }
    // Because the failed write left Polo in the file, the row stays in memory too.
    EXPECT_EQ(names(), QStringList{"Polo"}) << "the row stays while the file holds it";
    EXPECT_EQ(table(), wide(QString(golfLine).replace("Golf", "Polo")));
}

// Each damage comes in three forms: 9 bytes chopped (an odd count, so a UTF-16 code unit is
// split), bytes that are no text, and a line of sixteen fields.
TEST_F(ComparisonTest, ADamagedTableIsReportedAndNeverWrittenOver) {
    const QString polo = QStringLiteral("Polo;1;2;3;4;5;6;7;8;9;75%;;;;True\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *why;
    };
    const Case cases[] = {
        {"cut short", wide(polo + polo).chopped(9), "cut short"},
        {"binary",
         QByteArray("\x7F"
                    "ELF\x02\x01\x01\x00\x00\r\n",
                    12),
         "binary data"},
        {"16 fields", wide(QStringLiteral("Polo;1;2;3;4;5;6;7;8;9;75%;;;;True;x\r\n")),
         "out of bounds"},
    };
    Workspace ws;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a readable one-row table loaded into memory.
        folder.write("alldata.dat", wide(polo));
        comparison.reload();
        ASSERT_EQ(names(), QStringList{"Polo"});
        // The damage is written after the reload, so only a save that reads the file again can
        // find it.
        folder.write("alldata.dat", c.bytes);

        // The error gives the reason and says that Golf's figures were not stored.
        const QString error = thrown([&] { save(QStringLiteral("Golf")); });
        EXPECT_TRUE(error.startsWith(QLatin1String("EReadError: The vehicle comparison table")))
            << error;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error;
        EXPECT_TRUE(error.contains(QLatin1String("\"Golf\" were not stored"))) << error;
        EXPECT_EQ(comparison.table.rows(), 0) << "no part of a damaged file is shown";
        // The toggle and Delete Row refuse with the same reason.
        for (auto command : {std::function<void()>([&] { comparison.toggleActivity(0, ws); }),
                             std::function<void()>([&] { comparison.deleteRow(0); })})
            EXPECT_EQ(thrown(command), error.section(QStringLiteral(" The figures"), 0, 0));
        // The damaged bytes are left exactly as they were, and no inactive list is created.
        EXPECT_EQ(table(), c.bytes);
        EXPECT_FALSE(folder.exists("dis_vehicle.dat"));
    }
    // Once the damaged file is gone the table starts again.
    QFile::remove(folder.file("alldata.dat"));
    // Once the file is gone, a save starts a new table holding only its own row.
    save(QStringLiteral("Golf"));
    EXPECT_EQ(table(), wide(golfLine));
}

TEST_F(ComparisonTest, OddButWholeLinesAreKeptAsTheyStand) {
    // Fourteen fields (no Inactive cell), a health index without "%" and a
    // name twice: read, kept and written back unchanged beside the new row.
    const QString old = QStringLiteral("Polo;1;2;3;4;5;6;7;8;9;75;;;\r\n"
                                       "Kadett;1;2;3;4;5;6;7;8;9;75;;;;True\r\n"
                                       "Kadett;1;2;3;4;5;6;7;8;9;80%;;;;False\r\n");
    folder.write("alldata.dat", wide(old));
    save(QStringLiteral("Golf"));
    // All four rows are read, the duplicate Kadett included, and the new Golf row is appended.
    ASSERT_EQ(names(), (QStringList{"Polo", "Kadett", "Kadett", "Golf"}));
    // A line without the fifteenth field reads as not inactive.
    EXPECT_FALSE(comparison.table.checked(0, ComparisonCol::InactiveVehicle));
    EXPECT_EQ(comparison.table.cell(0, ComparisonCol::VehicleHealthIndex), "75");
    // On writing, the fourteen-field line gains ";False" and its "75" keeps no "%"; the other
    // lines come back byte for byte.
    EXPECT_EQ(table(), wide(QStringLiteral("Polo;1;2;3;4;5;6;7;8;9;75;;;;False\r\n"
                                           "Kadett;1;2;3;4;5;6;7;8;9;75;;;;True\r\n"
                                           "Kadett;1;2;3;4;5;6;7;8;9;80%;;;;False\r\n") +
                            golfLine));
}

TEST(InactiveVehicles, ReadsAnyEncodingAndRefusesAHugeFile) {
    TempProgramFolder folder;
    // With no list file the list is empty and no error is raised.
    EXPECT_TRUE(InactiveVehicles::read().isEmpty());
    // Even an empty list is written with its byte order mark.
    EXPECT_EQ(InactiveVehicles::bytes({}), QByteArray("\xFF\xFE"));
    EXPECT_EQ(InactiveVehicles::bytes({"Golf", "Polo"}), wide(QStringLiteral("Golf\r\nPolo\r\n")));

    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList names;
    };
    // Each case is read alone: UTF-16LE with its mark, 8-bit text without one, and UTF-8 with LF
    // line ends and no final line end all give the same two names, and the mark alone gives none.
    const Case cases[] = {
        {"UTF-16LE", wide(QStringLiteral("Golf\r\n\u0160koda\r\n")), {"Golf", "\u0160koda"}},
        {"8-bit", QByteArray("Golf\r\n\x8Akoda\r\n"), {"Golf", "\u0160koda"}},
        {"UTF-8, LF, no last line end", QByteArray("Golf\n\xC5\xA0koda"), {"Golf", "\u0160koda"}},
        {"the mark alone", QByteArray("\xFF\xFE"), {}},
    };
    for (const Case &c : cases) {
        folder.write("dis_vehicle.dat", c.bytes);
        EXPECT_EQ(InactiveVehicles::read(), c.names) << c.name;
    }
    // One byte above MaxFileSize is refused as too large instead of being read.
    folder.write("dis_vehicle.dat", QByteArray(InactiveVehicles::MaxFileSize + 1, 'a'));
    const QString error = thrown([] { InactiveVehicles::read(); });
    EXPECT_TRUE(error.startsWith("EReadError: The list of inactive vehicles")) << error;
    EXPECT_TRUE(error.contains("too large")) << error;

    // The names are file names: only the exact name is inactive.
    EXPECT_TRUE(isInactiveVehicle({"Golf"}, "Golf"));
    EXPECT_FALSE(isInactiveVehicle({"Golf"}, "golf"));
    EXPECT_FALSE(isInactiveVehicle({"Golf", ""}, ""));
}
