/*
 * Checks how typed amounts are stored for a count of decimals, and how that count is read from the
 * settings; each test gets its own TempProgramFolder and DottedDateFormats.
 */
#include <gtest/gtest.h>

#include "base/fqexception.h"
#include "base/settingsini.h"
#include "modules/records/amounts.h"
#include "testsupport.h"

namespace {
struct AmountsTest : ::testing::Test {
    TempProgramFolder folder;
    DottedDateFormats formats{DottedDateFormats::OverCurrent};
};
} // namespace

TEST_F(AmountsTest, TypedAmountsKeepTheirDigits) {
    const struct {
        const char *typed;
        int decimals;
        const char *stored;
    } cases[] = {
        {"1.659", 1, "1.659"}, {"68.35", 1, "68.35"}, {"1.5", 1, "1.5"},     {"2", 1, "2.0"},
        {"2", 3, "2.000"},     {"1.5", 2, "1.50"},    {"0.125", 0, "0.125"}, {"7", 0, "7"},
        {" 3.10 ", 1, "3.10"}, {"1e2", 1, "100.0"},
    };
    // Extra digits stay and missing ones are padded: "2" with 3 decimals gives "2.000"; spaces
    // around are trimmed and "1e2" reads as 100.
    for (const auto &c : cases)
        EXPECT_EQ(typedFixed(c.typed, c.decimals), c.stored) << c.typed << " " << c.decimals;
    EXPECT_THROW(typedFixed("1.6x", 1), EConvertError);
}

TEST_F(AmountsTest, DecimalsSettings) {
    EXPECT_EQ(decimalsSetting(Key::DecimalU), 1); // no key
    settingsIni().writeString(Key::DecimalU, "-2");
    // A negative count is read as 0.
    EXPECT_EQ(decimalsSetting(Key::DecimalU), 0);
    settingsIni().writeString(Key::DecimalU, "x");
    EXPECT_THROW(decimalsSetting(Key::DecimalU), EConvertError);
}
