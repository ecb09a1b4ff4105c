/*
 * Turns the trip dialog's odometer texts into a distance text and a cost estimate. The rate is the
 * fuel grid's total price divided by the span between its highest and lowest odometer footers.
 * Each computed figure passes finiteOrFail, which throws rather than yield infinity or NaN.
 */
#include "modules/trips/tripcost.h"

#include <cmath>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/textconvert.h"
#include "base/typedsum.h"
#include "grid/gridmodel.h"
#include "vehicle/fuelcolumns.h"

namespace {
// A figure written into a field must be a number; an overflow is reported
// rather than shown as "INF".
double finiteOrFail(double v) {
    if (!std::isfinite(v))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return v;
}
} // namespace

std::optional<QString> tripDistance(const QString &odometerFrom, const QString &odometerTo) {
    if (odometerFrom.isEmpty() || odometerTo.isEmpty())
        return std::nullopt;
    const double from = strToFloat(odometerFrom);
    const double to = strToFloat(odometerTo);
    return formatSettings().formatNumber(finiteOrFail(typedDifference(to, from)));
}

FuelFooterTexts fuelFooterTexts(const GridModel &fuel) {
    return {fuel.footerText(FuelCol::TotalPrice), fuel.footerText(FuelCol::Odometer),
            fuel.footerText(FuelCol::LastOdometer)};
}

QString tripCost(const QString &odometerFrom, const QString &odometerTo,
                 const FuelFooterTexts &footers, const QString &decimals) {
    if (odometerTo.isEmpty() || odometerFrom.isEmpty())
        return {};
    const double to = strToFloat(odometerTo);
    const double from = strToFloat(odometerFrom);
    // A backwards trip returns before the decimal count or any footer is read, so those cannot
    // throw then.
    if (to < from)
        return {};
    const int digits = strToInt(decimals);
    const double total = strToFloat(footers.totalPrice);
    const double highest = strToFloat(footers.highestOdometer);
    const double lowest = strToFloat(footers.lowestLastOdometer);
    // Example: a total of 300 over odometers 9000 to 12000 gives 0.1 per unit. A trip from 10000
    // to 10250 then costs 250 × 0.1 = 25, written with `decimals` digits.
    const double perDistance = checkedDivide(total, finiteOrFail(highest - lowest));
    return formatSettings().formatFixed(finiteOrFail((to - from) * finiteOrFail(perDistance)),
                                        digits);
}
