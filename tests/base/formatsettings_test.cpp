/*
 * Tests FormatSettings: how numbers are written and read under the decimal separator in force, how
 * fixed decimals round, how date and time patterns are written and read back, which overrides the
 * setters refuse, how the settings ini applies them, and which defaults each locale gives. Setters
 * return an empty string when they accept a value and a reason when they refuse it, so tests
 * assert that string before relying on the new setting. Three tests compare a short-cut path
 * (formatFixed, parseNumber, parseDate) with its WithoutShortCut counterpart over inputs from a
 * seeded generator, so every run sees the same texts.
 */
#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "grid/valueconversion.h"
#include "testsupport.h"
#include <bit>
#include <cmath>
#include <random>
#include <vector>

namespace {
// Each test gets its own settings built from the C locale, so a setter called in one test never
// reaches another.
struct FormatSettingsTest : ::testing::Test {
    FormatSettings f = FormatSettings::fromLocale(QLocale::c());
};
} // namespace

// At most fifteen significant digits are written: 0.1 + 0.2 comes out as 0.3, and 1/3 as fifteen
// threes. From 1e15 up and at 1.5e-7 the text turns to an "E" exponent, while 0.00001 stays plain.
// Negative zero loses its sign.
TEST_F(FormatSettingsTest, ShortestNumberTextOfFifteenDigits) {
    const std::pair<double, const char *> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {750, "750"},
        {10.5, "10.5"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1.25e20, "1.25E20"},
        {0.00001, "0.00001"},
        {1.5e-7, "1.5E-7"},
        {100.0 - 99.9, "0.0999999999999943"}, // fifteen digits, no more
    };
    for (const auto &[v, text] : cases)
        EXPECT_EQ(f.formatNumber(v), text) << v;
    // The separator is read at each call, so setting it changes the very next text.
    f.setDecimalSeparator(u',');
    EXPECT_EQ(f.formatNumber(-12.5), "-12,5");
}

TEST_F(FormatSettingsTest, FixedDecimalsRoundHalvesAwayFromZero) {
    struct Case {
        double v;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {2.25, 1, "2.3"},    {-2.25, 1, "-2.3"},
        {2.35, 1, "2.4"},    {1.005, 2, "1.01"},
        {0.5, 0, "1"},       {2.5, 0, "3"},
        {-0.5, 0, "-1"},     {-0.04, 1, "0.0"},
        {9.96, 1, "10.0"},   {99.95, 1, "100.0"},
        {0, 2, "0.00"},      {123.456, 0, "123"},
        {0.001, 2, "0.00"},  {0.005, 2, "0.01"},
        {7, 3, "7.000"},     {1e20, 1, "100000000000000000000.0"},
        {0.0449, 2, "0.04"}, {12.3449, 3, "12.345"},
    };
    FormatSettings::FixedText reused; // one buffer for every case, as the averages use it
    for (const Case &c : cases) {
        EXPECT_EQ(f.formatFixed(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
        // The overload that fills a caller's FixedText must give the same text each time, even
        // when a longer text was in the buffer before.
        EXPECT_EQ(f.formatFixed(c.v, c.decimals, reused), QString::fromLatin1(c.text));
    }
    f.setDecimalSeparator(u',');
    EXPECT_EQ(f.formatFixed(12.25, 1), "12,3");
}

// formatFixed with a buffer takes a short cut for some figures, and it must write exactly what
// formatFixedWithoutShortCut writes. Each separator gets 400000 figures.
TEST_F(FormatSettingsTest, FixedTextsByTheShortCutAsByTheGeneralFormatting) {
    // Figures of every size the short cut takes or refuses, those next to a
    // tie between two units among them, with 0 to 7 decimals.
    std::mt19937_64 rng(23);
    // exp over -30..25 gives figures from about 1e-13 up to about 7e10, so both tiny and large
    // figures are covered.
    std::uniform_real_distribution<double> upTo100(0, 100), exponent(-30, 25);
    for (const QChar point : {QChar(u'.'), QChar(u',')}) {
        ASSERT_EQ(f.setDecimalSeparator(point), "");
        FormatSettings::FixedText fast, general;
        for (int k = 0; k < 400000; ++k) {
            double v = 0;
            // k % 4 cycles through the four kinds of figure, so each kind gets a quarter of the
            // draws.
            switch (k % 4) {
            case 0:
                v = upTo100(rng);
                break;
            case 1:
                v = std::exp(exponent(rng));
                break;
            case 2: // on or next to a tie: thousandths and halves of them
                // A multiple of 0.001 below 100, shifted by -1e-9, 0 or +1e-9. Take 12.345 at two
                // decimals: it is a tie, and the shift puts it just under it, on it or just over
                // it.
                v = double(rng() % 100000) / 1000.0 + (double(rng() % 3) - 1) * 1e-9;
                break;
            default:
                // A ratio of two integers, so many figures repeat without end (for example 1/3).
                v = double(rng() % 1000000) / double(1 + rng() % 1000);
            }
            // Every seventh figure is made negative, so the sign is tested on each kind.
            if (k % 7 == 0)
                v = -v;
            const int decimals = int(rng() % 8);
            ASSERT_EQ(f.formatFixed(v, decimals, fast),
                      f.formatFixedWithoutShortCut(v, decimals, general))
                << v << " " << decimals;
        }
    }
}

// Spaces around the number, a sign, a bare leading or trailing point and an exponent are accepted.
// Any other separator, grouping spaces, hex, trailing units, an exponent with no digits and an
// overflowing exponent such as 1e999 give nullopt rather than a value.
TEST_F(FormatSettingsTest, NumbersParseWithTheSeparatorInForceOnly) {
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"12.5", 12.5}, {" 12.5 ", 12.5}, {"-3", -3.0},     {"+3", 3.0},  {".5", 0.5},
        {"5.", 5.0},    {"1e3", 1000.0},  {"2.5E-1", 0.25}, {"12,5", {}}, {"1.2.3", {}},
        {"", {}},       {"-", {}},        {"1 000", {}},    {"abc", {}},  {"1e", {}},
        {"0x10", {}},   {"1e999", {}},    {"12.5kg", {}},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(f.parseNumber(text), value) << text;
    // Once the separator is a comma, a point is no longer read as one.
    f.setDecimalSeparator(u',');
    EXPECT_EQ(f.parseNumber("12,5"), 12.5);
    EXPECT_EQ(f.parseNumber("12.5"), std::nullopt);
}

TEST_F(FormatSettingsTest, DateAndTimePatterns) {
    // The separators and the day-period text here are what the patterns' "/", ":" and "ampm"
    // write.
    f.setDateSeparator(u'.');
    f.setTimeSeparator(u':');
    f.setTimeAMString("vorm.");
    f.setTimePMString("nachm.");
    const QDate d(1999, 1, 5);
    const QTime morning(7, 8, 9, 45);
    const QTime afternoon(13, 5, 0);
    struct Case {
        const char *pattern;
        QTime time;
        const char *text;
    };
    // In the patterns "/" writes the date separator and ":" the time separator, which is why
    // "d/m/yy" gives dots. "am/pm", "AM/PM" and "a/p" keep the case of the pattern, "ampm" writes
    // the PM string set above with a 12-hour hour, and zzz writes milliseconds padded to three
    // digits. Text in single or double quotes is written as it stands.
    const Case cases[] = {
        {"dd.mm.yyyy", morning, "05.01.1999"},
        {"d/m/yy", morning, "5.1.99"},
        {"yyyy/mm/dd", morning, "1999.01.05"},
        {"ddd d mmm yyyy", morning, "Tue 5 Jan 1999"},
        {"dddd, d. mmmm", morning, "Tuesday, 5. January"},
        {"hh:nn:ss", morning, "07:08:09"},
        {"hh:mm", afternoon, "13:05"}, // m after h is minutes
        {"h:nn:ss.zzz", morning, "7:08:09.045"},
        {"h:nn am/pm", morning, "7:08 am"},
        {"h:nn AM/PM", afternoon, "1:05 PM"},
        {"h:nn a/p", afternoon, "1:05 p"},
        {"hh:nn ampm", afternoon, "01:05 nachm."},
        {"'at' hh \"o'clock\"", afternoon, "at 13 o'clock"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(f.format(c.pattern, d, c.time), c.text) << c.pattern;

    // formatDate uses the short date format, and formatDateTime adds the long time after a space.
    // In a pattern, "ddddd" writes the short date and "c" writes the short date and the long time.
    ASSERT_EQ(f.setShortDateFormat("dd/mm/yyyy"), "");
    f.setLongTimeFormat("hh:nn:ss");
    EXPECT_EQ(f.formatDate(d), "05.01.1999");
    EXPECT_EQ(f.formatDateTime(QDateTime(d, morning)), "05.01.1999 07:08:09");
    EXPECT_EQ(f.format("ddddd c", d, afternoon), "05.01.1999 05.01.1999 13:05:00");
}

TEST_F(FormatSettingsTest, EveryDayIsWrittenWithItsOwnYearMonthAndDay) {
    // Dates are written from their julian day without the calendar's
    // general conversion: every era, century and leap day must come out as
    // the calendar tells them.
    f.setDateSeparator(u'-');
    // Day one, leap and non-leap days at century boundaries, the last day of the ninth millennium,
    // a year before year one and an invalid date.
    std::vector<QDate> days = {QDate(1, 1, 1),     QDate(1600, 2, 29), QDate(1900, 2, 28),
                               QDate(1900, 3, 1),  QDate(1999, 12, 31), QDate(2000, 2, 29),
                               QDate(2000, 3, 1),  QDate(2100, 2, 28),  QDate(9999, 12, 31),
                               QDate(-1, 12, 31),  QDate()};
    // Stepping by 997 days lands on a different day of the month and of the year each time, all
    // across the range.
    for (qint64 jd = QDate(1, 1, 1).toJulianDay(); jd < QDate(9999, 12, 31).toJulianDay();
         jd += 997)
        days.push_back(QDate::fromJulianDay(jd));
    for (const QDate &d : days) {
        int y = 0, m = 0, day = 0;
        // Qt's own conversion gives the expected year, month and day to compare against.
        d.getDate(&y, &m, &day);
        // The "/" in the pattern writes the date separator, so the expected text is joined with
        // "-".
        EXPECT_EQ(f.format("yyyy/mm/dd", d),
                  QStringLiteral("%1-%2-%3")
                      .arg(y, 4, 10, QLatin1Char('0'))
                      .arg(m, 2, 10, QLatin1Char('0'))
                      .arg(day, 2, 10, QLatin1Char('0')))
            << d.toJulianDay();
    }
}

TEST_F(FormatSettingsTest, DatesParseInTheOrderOfTheShortDateFormat) {
    ASSERT_EQ(f.setDateSeparator(u'.'), "");
    ASSERT_EQ(f.setShortDateFormat("dd/mm/yyyy"), "");
    // Two-digit years are read relative to the current year: a year up to 49 ahead reads forward
    // and one 50 back reads back. A date with no year takes the current one.
    const int year = QDate::currentDate().year();
    // Spaces around separators and single-digit fields are read. Impossible days, another
    // separator, a time after the date, an extra field, an empty field or junk give no date.
    const std::pair<QString, QDate> cases[] = {
        {"24.12.2031", QDate(2031, 12, 24)},
        {"5.1.1999", QDate(1999, 1, 5)},
        {" 05 . 01 . 1999 ", QDate(1999, 1, 5)},
        {"24.12.31", QDate(2031, 12, 24)},
        {QString("24.12.%1").arg((year + 49) % 100, 2, 10, QChar(u'0')), QDate(year + 49, 12, 24)},
        {QString("24.12.%1").arg((year - 50) % 100, 2, 10, QChar(u'0')), QDate(year - 50, 12, 24)},
        {"24.12", QDate(year, 12, 24)},
        {"31.02.2020", QDate()},
        {"24/12/2031", QDate()},
        {"24.12.2031 10:00", QDate()},
        {"24.12.2031.1", QDate()},
        {"", QDate()},
        {"x", QDate()},
        {"24..12.2031", QDate()},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ(f.parseDate(text).value_or(QDate()), date) << text;
    // Under yyyy-mm-dd both "-" and the date separator "." are read.
    ASSERT_EQ(f.setShortDateFormat("yyyy-mm-dd"), ""); // a separator of its own is read too
    EXPECT_EQ(f.parseDate("2031-12-24"), QDate(2031, 12, 24));
    EXPECT_EQ(f.parseDate("2031.12.24"), QDate(2031, 12, 24));
    // The order of the fields follows the format, so under m/d/yyyy the month comes first.
    ASSERT_EQ(f.setShortDateFormat("m/d/yyyy"), "");
    EXPECT_EQ(f.parseDate("12.24.2031"), QDate(2031, 12, 24));
}

// A year that two digits would read back in another century is written
// with four wherever a date is written, so that every day reads back as
// itself: under m/d/yy, and after a switch to m/d/yyyy that carries the
// cells over. Two digits are written only where they read back as the same
// year for twenty years to come.
TEST(FormatSettingsYears, AYearTwoDigitsCannotHoldIsWrittenWithFour) {
    FormatSettings yy = FormatSettings::fromLocale(QLocale::c());
    ASSERT_EQ(yy.setDateSeparator(u'/'), "");
    ASSERT_EQ(yy.setShortDateFormat("m/d/yy"), "");
    FormatSettings yyyy = yy;
    ASSERT_EQ(yyyy.setShortDateFormat("m/d/yyyy"), "");
    const int from = twoDigitYearsFrom(); // 1976 in 2026
    struct Case {
        int year;
        int written; // -1: any text that reads back; else the year as written
    };
    const Case cases[] = {
        {1900, 1900},      {1969, 1969},           {1975, 1975},          {2075, -1},
        {2076, -1},        {2100, 2100},           {from - 1, from - 1},  {from, from},
        {from + 19, from + 19}, {from + 20, (from + 20) % 100}, {from + 99, (from + 99) % 100},
        {from + 100, from + 100},
    };
    // Every date text is gathered in one column, so that converting the grid can be checked below.
    GridModel grid({GridColumn{}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        const QDate day(c.year, 7, 20);
        const QString text = yy.formatDate(day);
        if (c.written >= 0) {
            // Two-digit years are padded to two digits and the others to four.
            EXPECT_EQ(text, QStringLiteral("7/20/%1").arg(c.written, c.written < 100 ? 2 : 4, 10,
                                                          QLatin1Char('0')));
        }
        // Whatever digits it was written with, the text must read back as the same day.
        EXPECT_EQ(yy.parseDate(text), day);
        const QDateTime when(day, QTime(13, 5, 7));
        EXPECT_EQ(yy.parseDateTime(yy.formatDateTime(when)), when);
        // Any pattern that shows the year with two digits writes it alike.
        EXPECT_TRUE(text.endsWith(u'/' + yy.format("yy", day))) << text.toStdString();
        // Two rows go in for each case, the date and then the date with its time, which is why the
        // second loop reads rows in pairs.
        grid.appendRows({{text}, {yy.formatDateTime(when)}});
    }
    const ValueColumn dates[] = {{0, ValueKind::Date}};
    std::vector<GridCell> kept;
    // The column is rewritten from the m/d/yy settings to m/d/yyyy. The test expects kept to stay
    // empty for these cells.
    convertGridValues(grid, dates, yy, yyyy, &kept);
    EXPECT_TRUE(kept.empty());
    int row = 0;
    for (const Case &c : cases) {
        const QDate day(c.year, 7, 20);
        // After the conversion every year shows in full, whether two or four digits were written
        // before.
        EXPECT_EQ(grid.cell(row++, 0), QStringLiteral("7/20/%1").arg(c.year)) << c.year;
        EXPECT_EQ(yyyy.parseDateTime(grid.cell(row++, 0)), QDateTime(day, QTime(13, 5, 7)))
            << c.year;
    }
}

// A refused setter returns a reason and leaves the earlier value in place. Semicolons, bars,
// quotes, digits, letters and spaces are refused for all three separators.
TEST_F(FormatSettingsTest, OverridesThatWouldBreakStoredDataAreRefused) {
    f.setDecimalSeparator(u'.');
    f.setDateSeparator(u'/');
    f.setShortDateFormat("dd/mm/yyyy");
    for (const QChar c : {u';', u'|', u'"', u'7', u'a', u'Z', u' '}) {
        EXPECT_NE(f.setDecimalSeparator(c), "") << QString(c).toStdString();
        EXPECT_NE(f.setDateSeparator(c), "") << QString(c).toStdString();
        EXPECT_NE(f.setTimeSeparator(c), "") << QString(c).toStdString();
    }
    EXPECT_EQ(f.decimalSeparator(), u'.');
    EXPECT_EQ(f.dateSeparator(), u'/');
    EXPECT_EQ(f.timeSeparator(), u':');
    // Short date formats with a spelled month, without a year or a day, with a field twice, made
    // of time fields, or empty are refused.
    for (const char *bad : {"dd mmm yyyy", "dd/mm", "mm/yyyy", "dd/dd/yyyy", "hh:nn", ""})
        EXPECT_NE(f.setShortDateFormat(bad), "") << bad;
    EXPECT_EQ(f.shortDateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(f.setShortDateFormat("d.m.yy"), ""); // round-trips within the century window
    EXPECT_EQ(f.setDecimalSeparator(u','), "");
}

// applyOverrides reads the settings ini, applies its keys in the order they stand, and returns one
// message for each key it refused.
TEST_F(FormatSettingsTest, OverridesComeFromTheSettingsFileInTheirOrder) {
    TempProgramFolder folder;
    f.setDecimalSeparator(u'.');
    // The value ",x" still gives a comma. "." in LongTimeFormat is written as it stands, because
    // only ":" becomes the time separator.
    folder.write("fendelquist.ini", "[Settings]\n"
                                    "Separator=,x\n"
                                    "DateSeparator=-\n"
                                    "TimeSeparator=\n"
                                    "DateFormat=yyyy/mm/dd\n"
                                    "LongTimeFormat=hh.nn\n"
                                    "TimeAMString=morning\n");
    SettingsIni ini;
    EXPECT_TRUE(f.applyOverrides(ini).isEmpty());
    EXPECT_EQ(f.decimalSeparator(), u',');
    EXPECT_EQ(f.dateSeparator(), u'-');
    EXPECT_EQ(f.timeSeparator(), u':'); // empty key: unchanged
    EXPECT_EQ(f.formatDate(QDate(2026, 3, 4)), "2026-03-04");
    EXPECT_EQ(f.formatTime(QTime(9, 30)), "09.30");
    EXPECT_EQ(f.timeAMString(), "morning");

    // The same SettingsIni reads the rewritten file. Both keys are refused, each message starts
    // with its key, they come in file order, and the earlier values remain.
    folder.write("fendelquist.ini", "[Settings]\nSeparator=;\nDateFormat=dd mmmm yyyy\n");
    const QStringList refused = f.applyOverrides(ini);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused[0].startsWith("Separator: "));
    EXPECT_TRUE(refused[1].startsWith("DateFormat: "));
    EXPECT_EQ(f.decimalSeparator(), u',');
    EXPECT_EQ(f.shortDateFormat(), "yyyy/mm/dd");
}

// Separators come from the locale, while the short date format always has four-digit years.
TEST(FormatSettingsLocale, DefaultsComeFromTheLocaleAndAlwaysReadBack) {
    const FormatSettings de =
        FormatSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.decimalSeparator(), u',');
    EXPECT_EQ(de.dateSeparator(), u'.');
    EXPECT_EQ(de.shortDateFormat(), "dd/mm/yyyy"); // four-digit years
    EXPECT_EQ(de.formatDate(QDate(2026, 3, 4)), "04.03.2026");
    const FormatSettings us =
        FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The United States locale gives month first without padding, and a 12-hour time with its PM
    // text.
    EXPECT_EQ(us.formatDate(QDate(2026, 3, 4)), "3/4/2026");
    EXPECT_EQ(us.formatTime(QTime(13, 5, 7)), "1:05:07 PM");
    // The C locale spells the month; the program still gets a numeric date.
    const FormatSettings c = FormatSettings::fromLocale(QLocale::c());
    // The C locale's own pattern spells the month. The format chosen for it must still pass the
    // same check the setters apply.
    EXPECT_EQ(c.checkShortDateFormat(c.shortDateFormat()), "");
    EXPECT_EQ(c.formatDate(QDate(2026, 3, 4)), "04/03/2026");
}

// Real locales beside the made-up dotted formats above: their separators
// coincide across kinds, and each text reads as the kind it is read as.
TEST(FormatSettingsLocale, ALocalesOwnSeparatorsStandWhereTheyCoincide) {
    struct Case {
        const char *locale;
        QChar decimal, date, time;
        const char *dateTime; // 10 February 2026 at 13:05:07
        const char *number;   // 1.5
    };
    const Case cases[] = {
        {"de_CH", u'.', u'.', u':', "10.02.2026 13:05:07", "1.5"},
        {"he_IL", u'.', u'.', u':', "10.2.2026 13:05:07", "1.5"},
        {"fi_FI", u',', u'.', u'.', "10.2.2026 13.05.07", "1,5"},
        {"da_DK", u',', u'.', u'.', "10.02.2026 13.05.07", "1,5"},
        {"fr_CH", u',', u'.', u'.', "10.02.2026 13.05:07 h", "1,5"},
        // The quoted "kl" and the point after it are text: ":" separates the time.
        {"nn_NO", u',', u'.', u':', "10.02.2026 kl. 13:05:07", "1,5"},
        {"ko_KR", u'.', u'.', u':', "2026. 2. 10. 1:05:07 \uC624\uD6C4", "1.5"},
        // A direction mark beside each separator.
        {"ar_EG", QChar(0x066b), u'/', u':', "10\u200f/2\u200f/2026 1:05:07 \u0645",
         "1\u066b5"},
    };
    // One moment, written and read back under every locale in the table.
    const QDateTime when(QDate(2026, 2, 10), QTime(13, 5, 7));
    for (const Case &c : cases) {
        const FormatSettings f = FormatSettings::fromLocale(QLocale(QLatin1String(c.locale)));
        const QString dateTime = QString::fromUtf8(c.dateTime);
        EXPECT_EQ(f.decimalSeparator(), c.decimal) << c.locale;
        EXPECT_EQ(f.dateSeparator(), c.date) << c.locale;
        EXPECT_EQ(f.timeSeparator(), c.time) << c.locale;
        EXPECT_EQ(f.formatDateTime(when), dateTime) << c.locale;
        // Text written under a locale must read back under that locale, even where its separators
        // for the different kinds are the same character.
        EXPECT_EQ(f.parseDateTime(dateTime), when) << c.locale;
        EXPECT_EQ(f.parseDate(f.formatDate(when.date())), when.date()) << c.locale;
        EXPECT_EQ(f.formatNumber(1.5), QString::fromUtf8(c.number)) << c.locale;
        EXPECT_EQ(f.parseNumber(QString::fromUtf8(c.number)), 1.5) << c.locale;
    }
}

// What every locale's own formats show is its fields and its texts: a field
// of the locale's pattern the program does not write (the day period "B" of
// zh_TW, "Bh:mm:ss") shows as no letter, and every time reads back.
TEST(FormatSettingsLocale, NoFieldOfALocalesPatternShowsAsText) {
    // The letters a pattern of the locale shows as text: those quoted, and
    // any that is no field letter.
    auto textLetters = [](const QString &pattern) {
        QString letters;
        bool quoted = false;
        for (const QChar c : pattern) {
            // A single quote switches quoting on or off. A letter counts as text when it is quoted
            // or not ASCII, and unquoted ASCII letters count as fields.
            if (c == u'\'')
                quoted = !quoted;
            else if (c.isLetter() && (quoted || c.unicode() > 0x7f))
                letters += c;
        }
        return letters;
    };
    // Morning, afternoon and half past midnight, the last of which a 12-hour clock writes as 12.
    const QTime times[] = {QTime(9, 5, 7), QTime(13, 5, 7), QTime(0, 30, 15)};
    // Every locale Qt knows is checked.
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const std::string name = locale.name().toStdString();
        const FormatSettings f = FormatSettings::fromLocale(locale);
        // The letters a locale shows itself: the text letters of its short date pattern, of both
        // its time patterns, and of its AM and PM texts.
        const QString shown = textLetters(locale.dateFormat(QLocale::ShortFormat)) +
                              textLetters(locale.timeFormat(QLocale::ShortFormat)) +
                              textLetters(locale.timeFormat(QLocale::LongFormat)) +
                              locale.amText() + locale.pmText();
        QStringList texts = {f.formatDate(QDate(2026, 12, 13))};
        for (const QTime &t : times) {
            texts << f.formatTime(t) << f.formatShortTime(t);
            // The long time must read back as the same time under every locale.
            EXPECT_EQ(f.parseTime(f.formatTime(t)), t) << name;
        }
        // Any letter written must be one the locale shows, so no field letter of its patterns
        // comes out as text.
        for (const QString &text : texts)
            for (const QChar c : text)
                EXPECT_TRUE(!c.isLetter() || shown.contains(c)) << name << ": " << text.toStdString();
    }
    // For zh_TW the day-period text is written before the hour. Half past midnight shows hour 12,
    // and the date with its time reads back.
    const FormatSettings zh = FormatSettings::fromLocale(QLocale(QStringLiteral("zh_TW")));
    EXPECT_EQ(zh.formatTime(QTime(13, 5, 7)), QStringLiteral("\u4e0b\u53481:05:07"));
    EXPECT_EQ(zh.formatTime(QTime(9, 5, 7)), QStringLiteral("\u4e0a\u53489:05:07"));
    EXPECT_EQ(zh.formatShortTime(QTime(0, 30)), QStringLiteral("\u4e0a\u534812:30"));
    EXPECT_EQ(zh.parseDateTime(QStringLiteral("2026/12/13 \u4e0b\u53481:05:07")),
              QDateTime(QDate(2026, 12, 13), QTime(13, 5, 7)));
}

TEST_F(FormatSettingsTest, TimesAndDateTimesParse) {
    f.setShortDateFormat("dd/mm/yyyy");
    f.setDateSeparator(u'.');
    f.setLongTimeFormat("hh:nn:ss");
    f.setTimePMString("nachm.");
    // A lone hour reads as on the hour, and "12:00 am" reads as midnight. An hour of 24, an hour
    // over 12 with PM, minute 60, a trailing colon, another separator and empty text give no time.
    const std::pair<const char *, std::optional<QTime>> times[] = {
        {"13:05", QTime(13, 5)},
        {"1:05:07 PM", QTime(13, 5, 7)},
        {"12:00 am", QTime(0, 0)},
        {"1:05 nachm.", QTime(13, 5)},
        {"07:08:09.045", QTime(7, 8, 9, 45)},
        {"7", QTime(7, 0)},
        {"24:00", {}},
        {"13:05 PM", {}},
        {"10:60", {}},
        {"10:", {}},
        {"10-30", {}},
        {"", {}},
    };
    for (const auto &[text, time] : times)
        EXPECT_EQ(f.parseTime(text), time) << text;
    const QDateTime dt(QDate(2026, 3, 4), QTime(9, 30, 15));
    EXPECT_EQ(f.parseDateTime(f.formatDateTime(dt)), dt);
    // A date on its own reads as midnight. Spaces around the date separators and a time without
    // seconds are read.
    EXPECT_EQ(f.parseDateTime("04.03.2026"), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    EXPECT_EQ(f.parseDateTime("04 . 03 . 2026 9:30"), QDateTime(QDate(2026, 3, 4), QTime(9, 30)));
    // Anything after the date that is not a time makes the whole text fail.
    EXPECT_EQ(f.parseDateTime("04.03.2026 nonsense"), std::nullopt);
}

namespace {
// Equal readings, doubles bit for bit (the sign of a zero included).
bool sameReading(std::optional<double> a, std::optional<double> b) {
    // A missing reading equals only another missing reading.
    if (!a || !b)
        return a.has_value() == b.has_value();
    // Comparing bits tells -0.0 from 0.0, which == would not.
    return std::bit_cast<quint64>(*a) == std::bit_cast<quint64>(*b);
}

// count may be 0, which gives an empty string.
QString randomDigits(std::mt19937 &rng, int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + int(rng() % 10));
    return s;
}
} // namespace

// parseNumber takes a short cut for some texts, and it must give the same reading as
// parseNumberWithoutShortCut for each of them, the sign of zero included.
TEST_F(FormatSettingsTest, NumbersReadByTheShortCutAsByTheGeneralReading) {
    // the texts between the bars
    const QStringList table =
        QString::fromUtf8(
            "0|-0|+0|-0.0|0.000|00012.50|-.5|.5|5.|.|-|+||  7.25 |9007199254740992|"
            "9007199254740993|9007199254740991.5|0.1|0.30000000000000004|123456789012345|"
            "1234567890123456|12345678901234567|1.7976931348623157|0.0000000000000000000001|"
            "1e3|2.5E-1|1,5|1.2.3|1 000|12.5kg|0x10|--1|+-1|99999999999999999999|"
            "0.00000000000000000000000000001|4.35|1.005|\t12.5\n|\u00a012.5|12.5\u2003|"
            "1\u00e9")
            .split(u'|');
    std::mt19937 rng(23);
    // Half the texts get no sign, and "--" tests a doubled sign.
    const char *signs[] = {"", "", "", "-", "+", "--"};
    // The exponents include a bare "e" and an overflowing "e400".
    const char *exponents[] = {"", "", "", "", "e5", "E-3", "e+22", "e", "e400"};
    for (const QChar point : {QChar(u'.'), QChar(u',')}) {
        ASSERT_EQ(f.setDecimalSeparator(point), "");
        QStringList texts = table;
        for (int k = 0; k < 20000; ++k) {
            QString t = QString::fromLatin1(signs[rng() % 6]);
            // One text in four gets 0 to 3 leading zeros.
            if (rng() % 4 == 0)
                t += QString(int(rng() % 4), u'0');
            t += randomDigits(rng, int(rng() % 20));
            // Two texts in three get a point. One in eight of those gets the separator that is not
            // in force.
            if (rng() % 3 != 0) {
                t += rng() % 8 == 0 ? (point == u'.' ? u',' : u'.') : point;
                t += randomDigits(rng, int(rng() % 26));
            }
            t += QString::fromLatin1(exponents[rng() % 9]);
            // One text in ten is padded with spaces on both sides.
            if (rng() % 10 == 0)
                t = u' ' + t + u' ';
            texts += t;
        }
        // doubles written back with 15 to 17 digits, and fixed with 0 to 22 decimals
        std::uniform_real_distribution<double> value(-1e7, 1e7);
        for (int k = 0; k < 5000; ++k) {
            // Dividing by a power of two up to 2^29 gives figures with long binary fractions.
            const double v = value(rng) / double(1 << (rng() % 30));
            // 15 to 17 significant digits. When Qt writes an exponent, fixed notation is used
            // instead, since the number is wanted as a plain figure.
            QString t = QString::number(v, 'g', 15 + int(rng() % 3));
            if (t.contains(u'e'))
                t = QString::number(v, 'f', int(rng() % 23));
            // Qt always writes a point, so it is replaced by the separator in force.
            texts += t.replace(u'.', point);
            texts += QString::number(v, 'f', int(rng() % 23)).replace(u'.', point);
        }
        for (const QString &t : texts)
            ASSERT_TRUE(sameReading(f.parseNumber(t), f.parseNumberWithoutShortCut(t))) << t;
    }
}

// parseDate must give what parseDateWithoutShortCut gives for every format, separator and text.
TEST_F(FormatSettingsTest, DatesReadByTheShortCutAsByTheGeneralReading) {
    // the texts between the bars
    const QStringList table =
        QString::fromUtf8(
            "24.12.2031|29.02.2024|29.02.2023|29.02.1900|29.02.2000|31.04.2031|0.1.2000|"
            "1.0.2000|1.1.0|1.1.000|1.1.0001|01.01.00001|24.12.31|24.12|24.12.2031.1|"
            "24..12.2031|24 .12.2031|24.12.2031 10:30|24.12.2031 9:30:15 PM|  24.12.2031  |"
            "24-12-2031|24/12/2031|2031-12-24|12/24/2031|24.Dec.2031||.|1.2.3.4|"
            "000024.12.2031|24.12.9999|24.12.12345|\t24.12.2031\r\n|\u00a024.12.2031|1.1.100|"
            "31.12.999|29.2.400|29.2.0100")
            .split(u'|');
    // Each format comes with the date separator in force. "yyyy-mm-dd" and "dd.mm.yyyy" carry a
    // separator of their own.
    const std::pair<const char *, QChar> formats[] = {
        {"dd/mm/yyyy", u'.'}, {"mm/dd/yyyy", u'/'}, {"yyyy-mm-dd", u'-'},
        {"d/m/yy", u'.'},     {"yyyy/mm/dd", u'/'}, {"dd.mm.yyyy", u'-'},
    };
    std::mt19937 rng(23);
    // Joins between fields: the separator in force or another one, with or without spaces, or
    // nothing at all.
    const char *separators[] = {".", ".", "/", "-", " . ", ",", "", ". "};
    // Tails: a time, junk or a trailing space.
    const char *tails[] = {"", "", "", "", " 10:30", " 7:05:09 PM", "x", " "};
    for (const auto &[format, separator] : formats) {
        ASSERT_EQ(f.setDateSeparator(separator), "");
        ASSERT_EQ(f.setShortDateFormat(format), "");
        QStringList texts = table;
        for (int k = 0; k < 20000; ++k) {
            QString t;
            // One to four fields, so both missing and extra fields occur.
            const int count = 1 + int(rng() % 4);
            for (int n = 0; n < count; ++n) {
                if (n > 0)
                    t += QString::fromLatin1(separators[rng() % 8]);
                // A field is 0 to 5 random digits (possibly none), a year from 1900 to 2099, a
                // figure below 100, or a day from 1 to 31. The last kind takes half the draws.
                const int r = int(rng() % 6);
                t += r == 0   ? randomDigits(rng, int(rng() % 6))
                     : r == 1 ? QString::number(1900 + int(rng() % 200))
                     : r == 2 ? QString::number(int(rng() % 100))
                              : QString::number(1 + int(rng() % 31));
            }
            texts += t + QString::fromLatin1(tails[rng() % 8]);
        }
        for (const QString &t : texts)
            ASSERT_EQ(f.parseDate(t), f.parseDateWithoutShortCut(t)) << format << " " << t;
    }
}
