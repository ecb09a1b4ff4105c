// The indicator file and the bars drawn from it.
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "reports/indicators.h"
#include "reports/reminders.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A fixed day, so the date bars below give the same positions whatever the clock says.
const QDate today(2025, 3, 10);

QStringList disabled() {
    QStringList l;
    for (int i = 0; i < 20; ++i)
        l << "n/a";
    return l << "Oil change"
             << "Belt change"
             << "MOT"
             << "Assurance"
             << ""
             << ""
             << ""
             << "";
}

struct Indicators : ::testing::Test {
    TempProgramFolder folder;
    DottedDateFormats dates;
    IndicatorBars bars;
    Unreadable u;
};

TEST_F(Indicators, FileBytesAndEveryFormRead) {
    const QStringList lines = disabled();
    const QByteArray bytes = IndicatorFile::encode(lines);
    QString text;
    for (const QString &l : lines)
        text += l + "\r\n";
    // Every line, the last included, ends in CR LF, and the whole text is UTF-16 little-endian
    // behind a byte order mark.
    EXPECT_EQ(bytes, textcodec::utf16LeWithBom(text));
    IndicatorFile::write(folder.file("car.ind"), lines);
    EXPECT_EQ(folder.read("car.ind"), bytes);
    EXPECT_EQ(*IndicatorFile::read(folder.file("car.ind")), lines);
    // A missing file reads as no value, not as an error.
    EXPECT_FALSE(IndicatorFile::read(folder.file("none.ind")));

    // Short files draw what they hold, the rest as disabled "n/a"; long ones
    // are cut at 28 lines.
    for (int n : {0, 10, 27, 40}) {
        QStringList some;
        for (int i = 0; i < n; ++i)
            some << (i == 0 ? "0" : i == 2 ? "100" : QString::number(i));
        const QStringList read = IndicatorFile::parse(textcodec::utf16LeLines(some), "x.ind");
        // Forty lines come back as 28; shorter inputs come back as they are.
        EXPECT_EQ(read.size(), std::min(n, 28)) << n;
        SetIndicators(bars, read, 40, today, u);
        // With 40 driven of the span 0 to 100, 60 is left, so the bar stands at 60; with no lines
        // it stays at 0.
        EXPECT_EQ(bars.bars[0].position, n ? 60 : 0) << n;
        EXPECT_EQ(bars.bars[7].hint, n > 27 ? "27" : "n/a") << n;
    }
    // A big-endian byte order mark, then each character's high byte before its low byte.
    QByteArray be("\xFE\xFF", 2);
    for (QChar c : QString("n/a\r\n"))
        be += char(c.unicode() >> 8), be += char(c.unicode());
    EXPECT_EQ(IndicatorFile::parse(be, "be.ind").first(), "n/a");
    // Zero bytes with no byte order mark in front are refused with an EReadError.
    EXPECT_TRUE(thrown([] {
                    IndicatorFile::parse(QByteArray("a\0b\0\0\0", 6), "b.ind");
                }).startsWith("EReadError"));
    // One byte over MaxBytes is enough for read to throw.
    folder.write("huge.ind", QByteArray(IndicatorFile::MaxBytes + 1, 'x'));
    EXPECT_TRUE(
        thrown([&] { IndicatorFile::read(folder.file("huge.ind")); }).startsWith("EReadError"));
}

TEST_F(Indicators, BarsFromTheSpanLeft) {
    const struct {
        const char *last, *next;
        double driven;
        int position;
        BarColour colour;
        bool alarm;
    } odometer[] = {{"10000", "25000", 20000, 33, BarColour::Yellow, false},
                    {"10000", "25000", 25001, 100, BarColour::Black, true},
                    {"10000", "25000", 5000, 133, BarColour::Lime, false},
                    {"10000", "25000", 25000, 0, BarColour::Red, false},
                    {"10000", "25000", 40000, 100, BarColour::Black, true}};
    // Position is the part of the span still left, in percent. For 10000 to 25000 at 20000 driven,
    // 5000 of 15000 is left, giving 33. At exactly 25000 the bar is 0 and red with no alarm; past
    // it the bar shows 100 in black and raises the alarm.
    for (const auto &c : odometer) {
        QStringList lines = disabled();
        lines[0] = c.last, lines[1] = "", lines[2] = c.next;
        SetIndicators(bars, lines, c.driven, today, u);
        EXPECT_EQ(bars.bars[0].position, c.position) << c.driven;
        EXPECT_EQ(bars.bars[0].colour, c.colour) << c.driven;
        EXPECT_EQ(bars.alarm, c.alarm) << c.driven;
        EXPECT_EQ(bars.bars[0].hint, "Oil change");
    }
    // Dates relative to today, in the dotted form the bars read.
    auto fmt = [](int days) { return today.addDays(days).toString("dd.MM.yyyy"); };
    const struct {
        int last, next, position;
        BarColour colour;
        bool alarm;
    } date[] = {{-200, 200, 50, BarColour::Yellow, false},
                {-200, 0, 0, BarColour::Red, false},
                {-200, -1, 100, BarColour::Black, true},
                {100, 300, 150, BarColour::Lime, false}};
    for (const auto &c : date) {
        QStringList lines = disabled();
        lines[6] = fmt(c.last), lines[7] = fmt(c.next);
        SetIndicators(bars, lines, 0, today, u);
        EXPECT_EQ(bars.bars[2].position, c.position) << c.next;
        EXPECT_EQ(bars.bars[2].colour, c.colour) << c.next;
        EXPECT_EQ(bars.alarm, c.alarm) << c.next;
    }
    // Every line above was readable, so nothing was recorded in u.
    EXPECT_TRUE(u.items.isEmpty());
    // With these limits, 60 falls between yellow and green and shows yellow.
    settingsIni().writeString(Key::GreenLimit, "80");
    settingsIni().writeString(Key::YellowLimit, "40");
    QStringList lines = disabled();
    lines[0] = "0", lines[2] = "100";
    SetIndicators(bars, lines, 40, today, u);
    EXPECT_EQ(bars.bars[0].position, 60);
    EXPECT_EQ(bars.bars[0].colour, BarColour::Yellow);
    // The index counts from 1, so 1 picks bar 0 and joins its hint to its next value "100".
    EXPECT_EQ(indicatorClickText(bars, 1), "Oil change - 100");
}

TEST_F(Indicators, BadLinesAffectTheirBarAloneAndNoFileEmptiesTheList) {
    QStringList lines = disabled();
    lines[0] = "100", lines[2] = "100";               // a span of 0
    lines[3] = "100", lines[5] = "n/a";               // "n/a" on a second line
    lines[6] = "2025-01-01", lines[7] = "01.01.2026"; // another date format
    lines[10] = "0", lines[12] = "1000";
    settingsIni().writeString(Key::GreenLimit, "abc");
    SetIndicators(bars, lines, 100, today, u);
    for (int i : {0, 1, 2})
        EXPECT_EQ(bars.bars[size_t(i)].position, 0) << i;
    // Bar 4 runs from 0 to 1000; 900 of it is left at 100 driven, giving 90.
    EXPECT_EQ(bars.bars[4].position, 90);
    EXPECT_EQ(bars.bars[4].colour, BarColour::Lime); // "abc" reads as the default 50
    // Bad input is recorded in u rather than thrown: four entries here.
    EXPECT_EQ(u.items.size(), 4);

    // With no file, savelist is emptied, the bars drop to 0 and the click text reads "n/a - n/a".
    SetIndicators(bars, std::nullopt, 100, today, u);
    EXPECT_TRUE(bars.savelist.isEmpty());
    EXPECT_EQ(bars.bars[4].position, 0);
    EXPECT_EQ(indicatorClickText(bars, 5), "n/a - n/a");
}

TEST(IndicatorNext, SumRoundsHalvesToEven) {
    DottedDateFormats dates;
    // 1000.5 plus 2000 is 3000.5, which rounds to the even 3000; 3001.5 rounds up to 3002.
    EXPECT_EQ(nextOdometerText("1000.5", "2000"), "3000");
    EXPECT_EQ(nextOdometerText("1001.5", "2000"), "3002");
    EXPECT_EQ(nextOdometerText("10000", "15000"), "25000");
    // An empty last reading gives no value, while text that is no number throws.
    EXPECT_FALSE(nextOdometerText("", "2000"));
    EXPECT_TRUE(thrown([] { nextOdometerText("abc", "1"); }).startsWith("EConvertError"));
}

} // namespace
