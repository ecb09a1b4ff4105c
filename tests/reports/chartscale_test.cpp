// A chart's value axis: whole steps of 1, 2 or 5 times a power of ten, its
// marks written in the formats in force, never in the C library's notation.
#include "reports/chartscale.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "base/formatsettings.h"
#include "testsupport.h"

namespace {
QStringList labels(const ChartScale &s) {
    QStringList l;
    for (int i = 0; i <= s.steps(); ++i)
        l << s.label(s.at(i));
    return l;
}
} // namespace

TEST(ChartScale, WholeStepsLabelledAlikeInTheFormatsInForce) {
    DottedDateFormats restored;
    formatSettings() = FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    struct Case {
        double low, high;
        int steps;
        QStringList expected;
    };
    const Case cases[] = {
        // Sixty-four steps of 0.1 are no multiple of 0.1 when added up.
        {6.35, 6.75, 4, {"6,3", "6,4", "6,5", "6,6", "6,7", "6,8"}},
        {0, 880, 4, {"0", "200", "400", "600", "800", "1000"}}, // no grouping
        {-1.2, -0.3, 4, {"-1,2", "-1,0", "-0,8", "-0,6", "-0,4", "-0,2"}},
        {-0.5, 0.5, 2, {"-0,5", "0,0", "0,5"}}, // zero, not "-0,0"
        {7, 7, 4, {"7,0", "7,2"}},              // one value: one step above it
        {0, 0.00003, 3, {"0,00000", "0,00002", "0,00004"}},
    };
    for (const Case &c : cases) {
        const ChartScale s = scaleInSteps(c.low, c.high, c.steps);
        EXPECT_EQ(labels(s), c.expected) << c.low << ".." << c.high;
        EXPECT_LE(s.low, c.low);
        EXPECT_GE(s.high, c.high);
    }
    EXPECT_EQ(chartNumber(350.5), "350,5");
    EXPECT_EQ(chartNumber(1234567), "1234567");
}
