/*
 * Checks the calculator functions on their field structs: each function reads text fields, writes
 * formatted results back into them, and signals bad input by throwing, which thrown() turns into
 * "Class: message" text, or an empty string when nothing was thrown. The cases cover the unit
 * converter, speeds, journey cost, consumption, date spans and the estimation from fill-ups.
 * Results depend on the Decimal setting, which is read at each call; the converter test changes it
 * and writes 2 back. The estimation reads the rows of a fuel grid in row order.
 */
#include <gtest/gtest.h>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "modules/calculators/calculators.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"

using namespace calc;

namespace {
// Members are built before each test and torn down after it, so each test starts from what they
// set up.
struct CalculatorsTest : ::testing::Test {
    TempProgramFolder folder;
    DottedDateFormats formats{DottedDateFormats::OverCurrent};
};
} // namespace

// Each case gives an input, its unit and the five expected outputs; 10 gives 10.00 in the first
// two outputs whether it is L100km or Kpl, since 100 / 10 = 10.
TEST_F(CalculatorsTest, ConverterRows) {
    struct Case {
        const char *input;
        int unit;
        std::array<const char *, 5> out;
    } cases[] = {
        {"10", L100km, {"10.00", "10.00", "28.25", "23.52", "6.21"}},
        {"30", MpgUs, {"12.75", "7.84", "36.03", "30.00", "7.93"}},
        {"10", Kpl, {"10.00", "10.00", "28.25", "23.52", "6.21"}},
        {"2,5", Mpl, {"", "", "", "", ""}}, // no number: nothing written
    };
    for (const Case &c : cases) {
        ConverterFields f;
        f.input = c.input;
        f.unit = c.unit;
        // thrown catches whatever convert raises, so the outputs are still checked after an error;
        // for "2,5" none may have been written.
        const QString error = thrown([&] { convert(f); });
        for (int i = 0; i < UnitCount; ++i)
            EXPECT_EQ(f.outputs[size_t(i)], c.out[size_t(i)]) << c.input << " unit " << c.unit;
        // An empty first output marks the failing case, whose message must name its input; every
        // other case must raise nothing.
        EXPECT_EQ(error, *c.out[0] ? QString()
                                   : QStringLiteral("EConvertError: '%1' is not a valid floating "
                                                    "point value")
                                         .arg(c.input));
    }
}

TEST_F(CalculatorsTest, ConverterStopsAtTheFirstDivisionAndReadsDecimalForEachOutput) {
    ConverterFields f;
    f.unit = Kpl;
    // The empty text and the literal "0" both give no outputs and no error.
    for (const char *nothing : {"", "0"}) {
        f.input = nothing;
        EXPECT_EQ(thrown([&] { convert(f); }), "");
    }
    // An unknown unit writes nothing and raises nothing; the call is not wrapped, so any throw
    // would fail the test.
    f.unit = -1;
    f.input = "5";
    convert(f);
    EXPECT_EQ(f.outputs[0], "");

    // "00" is zero but not the literal "0": KPL is written, L/100km divides.
    f.unit = Kpl;
    f.input = "00";
    EXPECT_EQ(thrown([&] { convert(f); }), "EZeroDivide: Floating point division by zero");
    EXPECT_EQ(f.outputs[0], "0.00");
    EXPECT_EQ(f.outputs[1], "");
    // Resets every field, so the empty first output below comes from this run and not from the KPL
    // run.
    f = {};
    f.unit = L100km;
    f.input = "00";
    EXPECT_EQ(thrown([&] { convert(f); }), "EZeroDivide: Floating point division by zero");
    EXPECT_EQ(f.outputs[0], "");

    // Decimal is read at each call: with 3, 10 L/100km gives 28.248 in the third output instead of
    // 28.25, and a non-integer value makes the call fail.
    settingsIni().writeString(Key::Decimal, "3");
    f.input = "10";
    convert(f);
    EXPECT_EQ(f.outputs[2], "28.248");
    settingsIni().writeString(Key::Decimal, "x");
    EXPECT_EQ(thrown([&] { convert(f); }), "EConvertError: 'x' is not a valid integer value");

    // Set back to 2 so the errors below come from the inputs; "1e400" fails because it lies past
    // the double range, while "-" and "abc" fail as text.
    settingsIni().writeString(Key::Decimal, "2");
    for (const char *bad : {"-", "1e400", "abc"}) {
        f.input = bad;
        EXPECT_TRUE(thrown([&] { convert(f); }).startsWith("EConvertError")) << bad;
    }
    // A result past the double range is an overflow, never "INF" in a field.
    f.unit = Mpl;
    // The input itself is a valid double; clearing the outputs first shows that the failing call
    // writes none of them.
    f.input = "1.5e308";
    f.outputs = {};
    EXPECT_EQ(thrown([&] { convert(f); }), "EOverflow: Floating point overflow");
    EXPECT_EQ(f.outputs[0], "");
}

// 100 km/h gives 62.14 mph and 60 mph gives 96.56 km/h; an emptied input leaves the old result,
// while "-" raises.
TEST_F(CalculatorsTest, SpeedFields) {
    ConverterFields f;
    f.orikm = "100";
    speedFromKm(f);
    EXPECT_EQ(f.resmph, "62.14");
    f.orimph = "60";
    speedFromMph(f);
    EXPECT_EQ(f.reskm, "96.56");
    f.orikm.clear();
    speedFromKm(f);
    EXPECT_EQ(f.resmph, "62.14"); // emptying keeps the result
    f.orikm = "-";
    EXPECT_TRUE(thrown([&] { speedFromKm(f); }).startsWith("EConvertError"));
}

// Method 0 takes 6.5 per 100 over 250 as 16.25 and costs it at 16.25 × 1.6 = 26.00; method 1
// divides 250 by 40; method 2 multiplies 0.065 by 250.
TEST_F(CalculatorsTest, JourneyCost) {
    struct Case {
        int method;
        const char *average, *distance, *price;
        const char *quantity, *cost;
    } cases[] = {
        {0, "6.5", "250", "1.6", "16.25", "26.00"},
        {1, "40", "250", "", "6.25", "keep"},
        {2, "0.065", "250", "1.6", "16.25", "26.00"},
        // The cost is of the quantity as shown: 10.456 is costed as 10.46.
        {2, "1", "10.456", "2", "10.46", "20.92"},
        {0, "", "250", "1.6", "", "keep"},
    };
    for (const Case &c : cases) {
        JourneyFields f;
        f.calcmethod = c.method;
        f.average = c.average;
        f.distance = c.distance;
        f.unitprice = c.price;
        // Preset so that a case expecting "keep" proves the cost was left alone when the price or
        // the average is empty.
        f.fuelcost = "keep";
        journeyCalculate(f);
        EXPECT_EQ(f.requiredfuel, c.quantity) << c.method << " " << c.average;
        EXPECT_EQ(f.fuelcost, c.cost) << c.method << " " << c.average;
    }
    // With method 1 the average divides: 250 / 0 is a division by zero, and 0 / 0 is an invalid
    // operation.
    JourneyFields f;
    f.calcmethod = 1;
    f.average = "0";
    f.distance = "250";
    EXPECT_EQ(thrown([&] { journeyCalculate(f); }), "EZeroDivide: Floating point division by zero");
    f.distance = "0";
    EXPECT_EQ(thrown([&] { journeyCalculate(f); }), "EInvalidOp: Invalid floating point operation");
}

// 356 over 28 gives 12.71 in mpg and 28 / 356 × 100 = 7.87 in litreperkm; the total is 28 × 1.25 =
// 35 and the cost is 35 / 356 = 0.10.
TEST_F(CalculatorsTest, ConsumptionCalculator) {
    ConsumptionFields f;
    f.distance = "356";
    f.filled = "28";
    f.price = "1.25";
    consumptionCalculate(f);
    EXPECT_EQ(f.mpg, "12.71");
    EXPECT_EQ(f.litreperkm, "7.87");
    EXPECT_EQ(f.total, "35");
    EXPECT_EQ(f.cost, "0.10");

    // The odometers win over a typed distance, but only with a quantity.
    ConsumptionFields g;
    g.begodo = "1000";
    g.endodo = "1350";
    g.distance = "300";
    // With no quantity yet the typed 300 stays; once 35 is filled, the odometers give 1350 - 1000
    // = 350.00, and 350 / 35 = 10.00.
    consumptionCalculate(g);
    EXPECT_EQ(g.distance, "300");
    g.filled = "35";
    consumptionCalculate(g);
    EXPECT_EQ(g.distance, "350.00");
    EXPECT_EQ(g.mpg, "10.00");

    ConsumptionFields h;
    h.begodo = "5";
    h.endodo = "7.5";
    // The arrow writes the odometer difference, 7.5 - 5 = 2.50; with the distance cleared and no
    // quantity, calculating writes that difference again but no consumption.
    consumptionArrow(h);
    EXPECT_EQ(h.distance, "2.50");
    h.distance.clear();
    consumptionCalculate(h); // no quantity: the distance only
    EXPECT_EQ(h.distance, "2.50");
    EXPECT_EQ(h.mpg, "");

    ConsumptionFields z;
    z.distance = "0";
    z.filled = "0";
    // 0 / 0 is an invalid operation; with 5 filled over a distance of 0 it becomes a division by
    // zero.
    EXPECT_EQ(thrown([&] { consumptionCalculate(z); }),
              "EInvalidOp: Invalid floating point operation");
    z.filled = "5";
    EXPECT_EQ(thrown([&] { consumptionCalculate(z); }),
              "EZeroDivide: Floating point division by zero");
}

// Spans are in days: -1.5 days truncates to -1 day but gives -36 hours, and 400 days is 1 year and
// 13 months, whose 34,560,000,000 ms do not fit 32 bits, so the low 32 bits, 200,261,632, are
// expected.
TEST_F(CalculatorsTest, DateSpans) {
    struct Case {
        long double span;
        std::int32_t years, months, days, hours, minutes, seconds, ms;
    } cases[] = {
        {1, 0, 0, 1, 24, 1440, 86400, 86400000},
        {-1.5, 0, 0, -1, -36, -2160, -129600, -129600000},
        {400, 1, 13, 400, 9600, 576000, 34560000, 34560000000LL & 0xFFFFFFFF},
        // A count ending in 9 rises by one (a day short by a millisecond counts whole).
        {86399999.5L / 86400000, 0, 0, 0, 23, 1439, 86399, 86400000},
        {1e300L, 0, 0, -1, -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        TDTCalc t;
        // Spans past 1e100 must raise; years and months are then left unchecked, and the remaining
        // fields are expected at -1.
        if (c.span > 1e100L) {
            EXPECT_EQ(thrown([&] { t.setEndTime(c.span); }),
                      "EInvalidOp: Invalid floating point operation");
        } else {
            t.setEndTime(c.span);
            EXPECT_EQ(t.Years, c.years);
            EXPECT_EQ(t.Months, c.months);
        }
        EXPECT_EQ(t.Days, c.days) << double(c.span);
        EXPECT_EQ(t.Hours, c.hours) << double(c.span);
        EXPECT_EQ(t.Minutes, c.minutes) << double(c.span);
        EXPECT_EQ(t.Seconds, c.seconds) << double(c.span);
        EXPECT_EQ(t.Milliseconds, std::int32_t(c.ms)) << double(c.span);
    }
}

namespace {
using FuelRows = std::initializer_list<std::tuple<const char *, const char *, bool>>;
// Adds one row per tuple with its date, odometer text and full fill-up check; the other columns
// stay as addRow left them.
void fillFuel(GridModel &g, FuelRows rows) {
    for (const auto &[date, odo, full] : rows) {
        const int r = g.addRow();
        g.setCell(r, FuelCol::Date, date);
        g.setCell(r, FuelCol::Odometer, odo);
        g.setChecked(r, FuelCol::FullFillup, full);
    }
}
} // namespace

TEST_F(CalculatorsTest, Estimation) {
    const QDate today(2024, 6, 1);
    // Row order counts, not date order; rows without a full fill-up do not.
    GridModel fuel(fuelColumns());
    // Only full fill-ups count, taken in row order: 1000 on 1 January and 1900 on 31 January give
    // 900 over 30 days, or 30.0 a day, though the first row has a later date and the last row is
    // hidden.
    fillFuel(fuel, {{"01.03.2024", "500", false},
                    {"01.01.2024", "1000", true},
                    {"15.01.2024", "1200", false},
                    {"31.01.2024", "1900", true}});
    fuel.setRowVisible(3, false); // hidden rows count as well
    EstimationFields f;
    f.odo1 = "old";
    // ASSERT, since the steps below rely on the average this showing sets; odo1 is preset to show
    // that the showing clears it.
    ASSERT_TRUE(estimationShow(f, fuel, today));
    EXPECT_EQ(f.averageedt, "30.0");
    EXPECT_EQ(f.lastfilledt, "31.01.2024");
    EXPECT_EQ(f.lastodo, "1900");
    EXPECT_EQ(f.odo1, "");
    EXPECT_EQ(f.date1, today);
    EXPECT_TRUE(f.buttonsEnabled);

    // Ten days after the last fill-up gives 1900 + 10 × 30.0 = 2200.0; a date before it subtracts,
    // so one day earlier gives 1870.0.
    f.date1 = QDate(2024, 2, 10);
    estimationOdometer(f);
    EXPECT_EQ(f.odo1, "2200.0"); // 1900 + 300.0
    f.date1 = QDate(2024, 1, 30);
    estimationOdometer(f);
    EXPECT_EQ(f.odo1, "1870.0"); // before the last fill-up: smaller

    // 1945 is 45 past the last fill-up, which is 1.5 days at 30.0 a day, and the expected date is
    // 1 February.
    f.odo2 = "1945";
    estimationDate(f);
    EXPECT_EQ(f.date2, QDate(2024, 2, 1));
    f.odo2 = "1e300";
    EXPECT_TRUE(thrown([&] { estimationDate(f); }).startsWith("EConvertError"));

    // A single full fill-up gives no span, so the showing returns false, disables the buttons and
    // empties the average.
    GridModel one(fuelColumns());
    fillFuel(one, {{"01.01.2024", "1000", true}});
    EXPECT_FALSE(estimationShow(f, one, today));
    EXPECT_FALSE(f.buttonsEnabled);
    EXPECT_EQ(f.averageedt, "");

    // Both full fill-ups on one day: the division stops the showing with the
    // inputs empty and the buttons as the previous showing left them.
    GridModel sameDay(fuelColumns());
    fillFuel(sameDay, {{"01.01.2024", "1000", true}, {"01.01.2024", "1100", true}});
    // Set true first so the check below shows that the failing showing left the buttons alone.
    f.buttonsEnabled = true;
    EXPECT_EQ(thrown([&] { estimationShow(f, sameDay, today); }),
              "EZeroDivide: Floating point division by zero");
    EXPECT_EQ(f.averageedt, "");
    EXPECT_TRUE(f.buttonsEnabled);

    // A date that does not parse fails the showing, with its text in the message.
    GridModel badDate(fuelColumns());
    fillFuel(badDate, {{"01.01.2024", "1000", true}, {"soon", "1100", true}});
    EXPECT_EQ(thrown([&] { estimationShow(f, badDate, today); }),
              "EConvertError: 'soon' is not a valid date");
}
