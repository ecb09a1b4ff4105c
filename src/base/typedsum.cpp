/*
 * Handles TypedSum's slower path. shownDecimals finds how many decimals a term's text shows, and
 * addOther widens the running whole-unit count to that many decimals before adding the term, or
 * gives up exactness. The two tables hold 10^0 to 10^15: as doubles for scaling values, as
 * integers for widening units_.
 */
#include "base/typedsum.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
static_assert(std::size(kPowers) == kMostDecimals + 1);
constexpr qint64 kWholePowers[] = {1LL,
                                   10LL,
                                   100LL,
                                   1000LL,
                                   10000LL,
                                   100000LL,
                                   1000000LL,
                                   10000000LL,
                                   100000000LL,
                                   1000000000LL,
                                   10000000000LL,
                                   100000000000LL,
                                   1000000000000LL,
                                   10000000000000LL,
                                   100000000000000LL,
                                   1000000000000000LL};
static_assert(std::size(kWholePowers) == kMostDecimals + 1);
} // namespace

int shownDecimals(double v, int atLeast) {
    atLeast = std::max(atLeast, 0);
    if (atLeast >= kBeyondDecimals)
        return kBeyondDecimals;
    if (v == 0 || !std::isfinite(v))
        return atLeast;
    const double a = std::abs(v);
    for (int d = atLeast; d <= kMostDecimals; ++d) {
        const double scaled = a * kPowers[d];
        // For 12,5 with atLeast 0: d=0 gives 12,5, which is not near a whole number; d=1 gives
        // 125, so the result is 1.
        if (std::abs(scaled - std::nearbyint(scaled)) <= TypedSum::kNearWhole * scaled)
            return d;
        // Fifteen digits used up: a figure computed, not typed.
        if (scaled >= 1e14)
            break;
    }
    return kBeyondDecimals;
}

void TypedSum::addOther(double v) {
    const int d = shownDecimals(v, decimals_);
    const double scaled = d <= kMostDecimals ? v * kPowers[d] : 0;
    // The first test keeps the table index in range. For example, 10 units at 0 decimals plus a
    // term 0,25 is multiplied by 10^2 to 1000, then 25 is added, giving 1025 units at 2 decimals.
    if (d > kMostDecimals || !(std::abs(scaled) < kExactWhole) ||
        __builtin_mul_overflow(units_, kWholePowers[d - decimals_], &units_) ||
        __builtin_add_overflow(units_, qint64(std::nearbyint(scaled)), &units_)) {
        // Once exact_ is false it stays false, and value() falls back to plain_, which add updates
        // for every term.
        exact_ = false;
        return;
    }
    decimals_ = d;
    scale_ = kPowers[d];
}

double TypedSum::value() const {
    // Adding 0 turns -0 into 0.
    if (!exact_)
        return plain_ + 0.0;
    // A whole number divided by an exact power of ten: the double nearest to
    // the decimal, the one a reader of its text gets; beyond 2^53 units the
    // wider type keeps every unit.
    if (std::abs(double(units_)) < kExactWhole)
        return double(units_) / scale_ + 0.0;
    return double(static_cast<long double>(units_) / scale_) + 0.0;
}
