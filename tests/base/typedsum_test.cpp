// Sums of typed amounts come out as the decimal sum of the texts.
#include "base/typedsum.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {
double read(const QString &text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

// `units` in hundredths, thousandths ... as a decimal text.
QString decimalText(qint64 units, int decimals) {
    const qint64 scale = qint64(std::pow(10, decimals));
    const QString sign = units < 0 ? QStringLiteral("-") : QString();
    const qint64 a = std::abs(units);
    return sign + QString::number(a / scale) +
           (decimals ? u'.' + QString::number(a % scale).rightJustified(decimals, u'0')
                     : QString());
}
} // namespace

TEST(TypedSum, DecimalsShownAndSumsOfThem) {
    const std::pair<double, int> shown[] = {
        {0, 0},
        {750, 0},
        {12.5, 1},
        {-30.30, 1},
        {0.1, 1},
        {0.07, 2},
        {1.0 / 3, kBeyondDecimals},
        {2e-7, 7},
        {1e7, 0},
        {123456789.125, 3},
        {1e-20, kBeyondDecimals},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &[v, decimals] : shown)
        EXPECT_EQ(shownDecimals(v), decimals) << v;
    EXPECT_EQ(shownDecimals(5, 2), 2); // never fewer than asked

    const struct {
        std::initializer_list<double> terms;
        double sum;
    } sums[] = {
        {{10.10, 20.20, -30.30}, 0},
        {{0.1, 0.2, -0.3}, 0},
        {{0.3, -0.1, -0.2}, 0},
        {{0.1, 0.2}, 0.3},
        {{1e7, 0.01}, 10000000.01},
        {{12.5, -2.25, 0.75}, 11},
        {{1e15, 0.5, 1e15}, 2000000000000000.5},
    };
    for (const auto &c : sums) {
        TypedSum s;
        for (double t : c.terms)
            s += t;
        EXPECT_EQ(s.value(), c.sum);
        EXPECT_FALSE(std::signbit(s.value()));
    }
}

// What cannot be added exactly is the plain sum, as before: terms of more
// decimals than fifteen digits show, figures computed to all fifteen digits,
// terms too large for their decimals, the ends of the number range.
TEST(TypedSum, SumsThatCannotBeExactStayAsAdded) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::initializer_list<double> cases[] = {{1e-20, 3e-20},   {1.0 / 3, 1.0 / 3, 1.0 / 3},
                                                   {1e16, 0.5},      {1.7e308, 1.7e308},
                                                   {5e-323, 5e-323}, {inf, 1},
                                                   {-inf, 2.5},      {0.25, 1e300}};
    for (const auto &terms : cases) {
        TypedSum s;
        double plain = 0;
        for (double t : terms) {
            s += t;
            plain += t;
        }
        EXPECT_FALSE(s.exact());
        EXPECT_EQ(s.value(), plain);
    }
}

// Amounts of up to four decimals typed at random: the running sum reads
// as the exact decimal sum, whatever the order.
TEST(TypedSum, RandomAmountsSumToTheirDecimalSum) {
    std::mt19937_64 random(79);
    for (int round = 0; round < 2000; ++round) {
        const int decimals = int(random() % 5);
        const int count = 1 + int(random() % 40);
        qint64 exact = 0;
        TypedSum s;
        for (int i = 0; i < count; ++i) {
            // Mostly small amounts, now and then up to ten million.
            const qint64 span = random() % 4 == 0 ? 10'000'000'0000LL : 100'000LL;
            const qint64 units = qint64(random() % span) - qint64(span / 2);
            exact += units;
            s += read(decimalText(units, decimals));
        }
        ASSERT_EQ(s.value(), read(decimalText(exact, decimals)))
            << decimalText(exact, decimals).toStdString();
    }
}
