// The navigation fuel log: date decoding, the lines passed over, and the
// fresh refuelling a fill-up gives.
#include "base/textcodec.h"
#include "reports/primolog.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The cases pair each field with its expected date. They cover a leap day, a field padded with
// spaces, fields whose month, day or February date is impossible, and text that is not a plain
// unsigned number (a header word, empty, signed, too long, decimal). value_or(QDate()) turns a
// refused field into an invalid date, so accepted and refused fields are checked by the same
// comparison.
TEST(PrimoDate, DecodesYearMonthAndDay) {
    const struct {
        const char *field;
        QDate date;
    } cases[] = {
        {"131793679", QDate(2011, 3, 15)},  {"132645405", QDate(2024, 2, 29)},
        {"132582431", QDate(2023, 12, 31)}, {" 132582431 ", QDate(2023, 12, 31)},
        {"132582657", QDate()}, // month 13
        {"132579584", QDate()}, // day 0
        {"132579870", QDate()}, // 30 February
        {"Date", QDate()},      {"", QDate()},      {"-131793679", QDate()},
        {"999999999999", QDate()}, {"1.5", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodePrimoDate(QString::fromLatin1(c.field)).value_or(QDate()), c.date)
            << c.field;
}

TEST(PrimoLog, ListsTheFillUpsAndReportsTheLinesPassedOver) {
    // The expected cells below are written in the dotted day.month.year form, as in 15.03.2011,
    // which this object keeps in force for the test.
    DottedDateFormats formats;
    GridModel grid(primoColumns());
    const QByteArray bytes = "Date;Prev;Act;Qty;Price\r\n"
                             "131793679;1000;1500;40.5;1.45;extra;fields\r\n"
                             "\r\n"
                             "132582657;1;2;3;4\r\n"
                             "132645405;-5;999999999999;\x01\x02;\"a;b\"\r\n";
    const PrimoLog log = loadPrimoLogBytes(grid, bytes, QStringLiteral("log.txt"));
    EXPECT_EQ(log.skippedLines, (QList<int>{1, 4}));
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(rowCells(grid, 0), (QStringList{"15.03.2011", "1000", "1500", "40.5", "1.45"}));
    EXPECT_EQ(rowCells(grid, 1),
              (QStringList{"29.02.2024", "-5", "999999999999", "\x01\x02", "a;b"}));
    EXPECT_EQ(grid.column(PrimoCol::Date).width, 150);
    EXPECT_EQ(grid.column(PrimoCol::UnitPrice).header, "Unit Price");

    // The five log cells fill their fields, and every field the log lacks keeps the value a
    // default-constructed FuelEntry has.
    const FuelEntry e = primoFuelEntry(grid, 0);
    EXPECT_EQ(e.date, QDate(2011, 3, 15));
    EXPECT_EQ(e.lastOdometer, "1000");
    EXPECT_EQ(e.odometer, "1500");
    EXPECT_EQ(e.quantity, "40.5");
    EXPECT_EQ(e.unitPrice, "1.45");
    const FuelEntry fresh;
    EXPECT_EQ(e.tax, fresh.tax);
    EXPECT_EQ(e.invoice, fresh.invoice);
    EXPECT_EQ(e.tireType, fresh.tireType);
    EXPECT_EQ(e.airCondition, fresh.airCondition);
    EXPECT_FALSE(e.fullFillup);
}

TEST(PrimoLog, ReadsUtf16AndEmptyFiles) {
    DottedDateFormats formats;
    GridModel grid(primoColumns());
    // The UTF-16 little-endian text with a byte order mark loads like plain bytes. The empty load
    // that follows leaves no rows, so a load replaces the grid's rows rather than adding to them.
    loadPrimoLogBytes(grid, textcodec::utf16LeWithBom("131793679;1;2;3;4"), "log.txt");
    EXPECT_EQ(grid.rows(), 1);
    const PrimoLog log = loadPrimoLogBytes(grid, {}, "log.txt");
    EXPECT_EQ(grid.rows(), 0);
    EXPECT_TRUE(log.skippedLines.isEmpty());
}

TEST(PrimoLog, MissingFilesAreRefusedAndLeaveTheGrid) {
    TempProgramFolder folder;
    GridModel grid(primoColumns());
    grid.addRow();
    // The open fails with an "EFOpenError: " message before the grid is touched, so the row added
    // above survives.
    EXPECT_TRUE(thrown([&] { loadPrimoLog(grid, folder.file("none.txt")); })
                    .startsWith("EFOpenError: "));
    EXPECT_EQ(grid.rows(), 1);
}

// Seeded random lines: every line ends listed or passed over, never a crash.
TEST(PrimoLog, RandomInputLoadsOrIsListed) {
    DottedDateFormats formats;
    // The fixed seed makes every round repeat, so a failing round number can be reproduced.
    QRandomGenerator rng(26);
    // Pieces mix valid and impossible date fields, separators, quotes, both line endings, a byte
    // order mark pair, a NUL and a Latin-1 byte.
    static const char pieces[][12] = {"131793679", ";", "\r\n", "\n", "\"", "|", "-", "9",
                                      "13;", "\xFF\xFE", "\x00", "\xE9", "132582657"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int n = rng.bounded(60);
        for (int i = 0; i < n; ++i) {
            const char *p = pieces[rng.bounded(int(std::size(pieces)))];
            // The NUL piece has a first byte of zero, where strlen would give 0, so exactly one
            // byte is appended for it.
            bytes.append(p, p[0] ? qsizetype(strlen(p)) : 1);
        }
        GridModel grid(primoColumns());
        const PrimoLog log = loadPrimoLogBytes(grid, bytes, "random.txt");
        // A kept row must carry a date that parses back, and listed line numbers start at 1.
        for (int r = 0; r < grid.rows(); ++r)
            EXPECT_TRUE(formatSettings().parseDate(grid.cell(r, PrimoCol::Date))) << round;
        for (int line : log.skippedLines)
            EXPECT_GE(line, 1);
    }
}

} // namespace
