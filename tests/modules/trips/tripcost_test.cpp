// The trip dialog's figures: the distance between the odometers and the cost
// estimate from the fuel grid's footers, with the errors a user meets.
#include "modules/trips/tripcost.h"

#include "base/formatsettings.h"
#include "fuelhistory.h"
#include "grid/gridmodel.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"

namespace {
// The fixture holds only a DottedDateFormats member, which stays alive for the length of each
// test.
struct TripCostTest : ::testing::Test {
    DottedDateFormats formats;
};

// These footers read as money 1000 spent between odometer totals 15000 and 10000. That is 1000 /
// (15000 − 10000) = 0.2 per unit of distance, so 100 km costs 20 and 133 km costs 26.6, as the
// cases below expect.
const FuelFooterTexts history{"1000", "15000", "10000"};
} // namespace

TEST_F(TripCostTest, DistanceIsToMinusFromAndWaitsForBothOdometers) {
    // The result is to minus from, kept as text: 250.5 − 100 = 150.5, and a lower "to" gives a
    // negative distance rather than an error.
    EXPECT_EQ(tripDistance("100", "250.5"), QString("150.5"));
    EXPECT_EQ(tripDistance("100", "90"), QString("-10"));
    // Odometers with tenths: the decimal difference, no binary remainder.
    EXPECT_EQ(tripDistance("12345.1", "12350.7"), QString("5.6"));
    EXPECT_EQ(tripDistance("100.7", "100.1"), QString("-0.6"));
    // Either odometer left empty gives no distance at all, not zero.
    EXPECT_EQ(tripDistance("", "90"), std::nullopt);
    EXPECT_EQ(tripDistance("100", ""), std::nullopt);
    // With the dot as the separator, a comma and a trailing letter make the "from" field
    // unreadable.
    EXPECT_EQ(thrown([] { tripDistance("12,5x", "90"); }),
              "EConvertError: '12,5x' is not a valid floating point value");
    // No "INF" in the field: a difference beyond the numbers is an error.
    EXPECT_EQ(thrown([] { tripDistance("-1e308", "1e308"); }),
              "EInvalidOp: Invalid floating point operation");
    // The separator applies both ways: "250,5" is read with the comma and "150,5" is written with
    // it.
    formatSettings().setDecimalSeparator(u',');
    EXPECT_EQ(tripDistance("100", "250,5"), QString("150,5"));
}

TEST_F(TripCostTest, CostSpreadsTheFuelMoneyOverTheDistanceCovered) {
    struct Case {
        const char *from, *to, *decimals, *cost;
    };
    // The third field sets the decimals: "1", "2" and "0" give 20.0, 20.00 and 20. Equal odometers
    // cost zero, while a lower "to" or a missing odometer gives an empty cost rather than an
    // error.
    const Case cases[] = {
        {"12000", "12100", "1", "20.0"}, {"12000", "12100", "2", "20.00"},
        {"12000", "12100", "0", "20"},   {"12000", "12000", "1", "0.0"},
        {"12100", "12000", "1", ""},     {"", "12100", "1", ""},
        {"12000", "", "1", ""},          {"12000", "12133", "1", "26.6"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tripCost(c.from, c.to, history, c.decimals), c.cost) << c.from << "-" << c.to;
}

TEST_F(TripCostTest, CostFailsWithTheErrorOfItsFirstBadInput) {
    struct Case {
        const char *from, *to;
        FuelFooterTexts footers;
        const char *decimals, *error;
    };
    // Worked cases: money over 15000 − 10000 fails only at the division, when the second total
    // equals the third. 0/0 is invalid. In the fifth case, 1e308 / (1 − 0.5) × 1 km overflows.
    const Case cases[] = {
        {"12000",
         "12100",
         {"1000", "10000", "10000"},
         "1",
         "EZeroDivide: Floating point division by zero"},
        {"12000", "12100", {"0", "0", "0"}, "1", "EInvalidOp: Invalid floating point operation"},
        {"12000",
         "12100",
         {"INF", "15000", "10000"},
         "1",
         "EConvertError: 'INF' is not a valid floating point value"},
        {"12000", "12100", history, "x", "EConvertError: 'x' is not a valid integer value"},
        {"1", "2", {"1e308", "1", "0.5"}, "1", "EInvalidOp: Invalid floating point operation"},
        {"12,5x", "12100", history, "1",
         "EConvertError: '12,5x' is not a valid floating point value"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(thrown([&] { tripCost(c.from, c.to, c.footers, c.decimals); }), c.error)
            << c.error;
}

TEST_F(TripCostTest, FootersComeFromTheFuelGrid) {
    // A fresh grid built from the fuel columns holds no refuellings.
    GridModel fuel(fuelColumns());
    // An empty fuel grid covers no distance.
    EXPECT_EQ(thrown([&] { tripCost("1", "2", fuelFooterTexts(fuel), "1"); }),
              "EInvalidOp: Invalid floating point operation");
    // With the sample refuellings in the grid, its footers give 0.2 per km, the same rate as the
    // fixed history above.
    addFuelHistory(fuel);
    EXPECT_EQ(tripCost("12000", "12100", fuelFooterTexts(fuel), "1"), "20.0");
}
