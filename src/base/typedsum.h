#pragma once
// Sums of amounts as the user typed them. Each amount is read into binary
// floating point, which holds 0,1 or 30,30 only nearly, so a plain sum of
// them leaves a remainder: 10,10 + 20,20 - 30,30 gives -3,55E-15 and not 0.
// Here each amount is added as the whole number of units of its last decimal
// its text shows, so the sum is the decimal sum of the texts (exactly 0 where
// they cancel) whatever the order of the terms.
#include <QtGlobal>
#include <cmath>

// The most decimals a term may show and still be added exactly.
inline constexpr int kMostDecimals = 15;
// What shownDecimals gives for a value with more.
inline constexpr int kBeyondDecimals = kMostDecimals + 1;
// The decimals `v` shows in its shortest text of up to 15 significant
// digits, and at least `atLeast`: 0,1 shows one, 12,5 one, 750 none, 1E-20
// and 1/3 (0,333333333333333, all fifteen digits used) kBeyondDecimals.
int shownDecimals(double v, int atLeast = 0);

class TypedSum {
public:
    void add(double v) {
        plain_ += v;
        if (!exact_)
            return;
        // The usual term: no more decimals than those before.
        const double scaled = v * scale_;
        const double whole = std::nearbyint(scaled);
        if (std::abs(scaled - whole) <= kNearWhole * std::abs(scaled) &&
            std::abs(whole) < kExactWhole) {
            exact_ = !__builtin_add_overflow(units_, qint64(whole), &units_);
            return;
        }
        addOther(v);
    }
    TypedSum &operator+=(double v) {
        add(v);
        return *this;
    }
    // The decimal sum of the terms as their texts show them; where a term
    // does not fit (more decimals than kMostDecimals, 2^53 units of its last
    // decimal or more, not finite) the plain binary sum of the terms in the
    // order they came, as before. Never -0.
    double value() const;
    // Whether value() is the decimal sum.
    bool exact() const { return exact_; }
    int decimals() const { return decimals_; }

    // A text of d decimals, read and scaled by 10^d, lands this near to a
    // whole number, relative to its size (a few units of the last place).
    static constexpr double kNearWhole = 4e-16;
    // Doubles hold every whole number below 2^53.
    static constexpr double kExactWhole = 9007199254740992.0;

private:
    void addOther(double v); // a term of more decimals, or none that fits
    double plain_ = 0;
    double scale_ = 1; // 10^decimals_
    qint64 units_ = 0; // of the last decimal
    int decimals_ = 0;
    bool exact_ = true;
};

// `to` less `from` as their texts show them: 12350,7 - 12345,1 is 5,6, not
// 5,60000000000036.
inline double typedDifference(double to, double from) {
    TypedSum d;
    d.add(to);
    d.add(-from);
    return d.value();
}
