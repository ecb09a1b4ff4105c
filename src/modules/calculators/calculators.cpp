/*
 * Implements the calculator windows' arithmetic in long double on numbers parsed from field texts,
 * with every result written back through the program's format settings. divide, fixed and general
 * are the shared checks: a zero divisor, or a value too large for a double, throws instead of
 * giving infinity. TDTCalc turns a span of day numbers into truncated unit counts, and the
 * estimation functions use its Days to derive a distance per day from the fuel grid and to project
 * an odometer reading or a date from it.
 */
#include "modules/calculators/calculators.h"

#include <cmath>
#include <limits>
#include <optional>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "vehicle/fuelcolumns.h"

namespace calc {

long double divide(long double a, long double b) {
    if (b == 0) {
        // 0/0 and NaN/0 have no value at all and are reported as invalid; any other number over
        // zero is a division by zero.
        if (a == 0 || std::isnan(a))
            throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    return a / b;
}

namespace {
// The value as a double; EOverflow when it does not fit one.
double finite(long double v) {
    return checkedFinite(double(v));
}

QDate toDate(const QString &text) {
    if (const auto d = formatSettings().parseDate(text))
        return *d;
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

// Truncation toward zero to 64 bits, of which the low 32 are kept; nullopt
// when the value has no 64-bit integer part.
std::optional<std::int32_t> trunc32(long double v) {
    const long double t = std::trunc(v);
    // The bounds are the 64-bit range, outside which the cast below would not be defined.
    if (!std::isfinite(t) || t >= 9223372036854775808.0L || t < -9223372036854775808.0L)
        return std::nullopt;
    // Going through the unsigned types keeps the low 32 bits: 4294967301 gives 5, and -1 stays -1.
    return std::int32_t(std::uint32_t(std::uint64_t(std::int64_t(t))));
}

std::int32_t trunc32OrFail(long double v) {
    if (const auto r = trunc32(v))
        return *r;
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}
} // namespace

QString fixed(long double v, int decimals) {
    return formatSettings().formatFixed(finite(v), decimals);
}

QString general(long double v) {
    return formatSettings().formatNumber(finite(v));
}

// ---------------------------------------------------------------- converter

long double convertConsumption(long double x, int from, int to) {
    // Row: the input unit; column: the output unit. A factor multiplies, a
    // dividend is divided by x.
    struct Rule {
        long double value;
        bool divides;
    };
    static const Rule table[UnitCount][UnitCount] = {
        // KPL
        {{1, false},
         {100, true},
         {2.8248093633L, false},
         {2.3521458333L, false},
         {0.6213711922L, false}},
        // L/100km
        {{100, true},
         {1, false},
         {282.4809363318L, true},
         {235.2145833336L, true},
         {62.1371192237L, true}},
        // MPG UK
        {{0.3540061899L, false},
         {282.4809363318L, true},
         {1, false},
         {0.8326741846L, false},
         {0.2199692483L, false}},
        // MPG US
        {{0.4251437074L, false},
         {235.2145833336L, true},
         {1.2009499255L, false},
         {1, false},
         {0.2641720524L, false}},
        // MPL
        {{1.609344L, false},
         {62.1371192237L, true},
         {4.54609L, false},
         {3.785411784L, false},
         {1, false}},
    };
    // from and to must both be below UnitCount; convert checks the input unit, and its loop bounds
    // the other. For example, 10 km/l to L/100km takes the dividing rule: 100 / 10 = 10.
    const Rule &r = table[from][to];
    return r.divides ? divide(r.value, x) : x * r.value;
}

int converterDecimals() {
    return strToInt(settingsIni().readString(Key::Decimal, QStringLiteral("2")));
}

void convert(ConverterFields &f) {
    if (f.input.isEmpty() || f.input == QLatin1String("0") || f.unit < 0 || f.unit >= UnitCount)
        return;
    const long double x = strToFloat(f.input);
    const int decimals = converterDecimals();
    for (int to = 0; to < UnitCount; ++to)
        f.outputs[size_t(to)] = fixed(convertConsumption(x, f.unit, to), decimals);
}

void speedFromKm(ConverterFields &f) {
    if (!f.orikm.isEmpty())
        f.resmph = fixed(strToFloat(f.orikm) * 0.621371192L, converterDecimals());
}

void speedFromMph(ConverterFields &f) {
    if (!f.orimph.isEmpty())
        f.reskm = fixed(strToFloat(f.orimph) * 1.609344L, converterDecimals());
}

// ---------------------------------------------------------------- journey

void journeyCalculate(JourneyFields &f) {
    if (f.average.isEmpty() || f.distance.isEmpty())
        return;
    const long double d = strToFloat(f.distance);
    const long double a = strToFloat(f.average);
    long double q = 0;
    switch (f.calcmethod) {
    case 1:
        // Distance per quantity: 300 over 12 gives 25.00; a zero average throws.
        q = divide(d, a);
        break;
    case 2:
        q = d * a;
        break;
    default:
        // Quantity per 100 distance units: 300 at 8 gives 300 / 100 * 8 = 24.00.
        q = d / 100 * a;
        break;
    }
    f.requiredfuel = fixed(q, 2);
    if (f.unitprice.isEmpty())
        return;
    // The cost is of the quantity as shown, not as computed.
    f.fuelcost = fixed(strToFloat(f.requiredfuel) * (long double)strToFloat(f.unitprice), 2);
}

// ---------------------------------------------------------------- consumption

namespace {
QString odometerDistance(const ConsumptionFields &f) {
    // Begin 1000 and end 1500 give "500.00"; an end below the begin yields a negative text.
    return fixed((long double)strToFloat(f.endodo) - strToFloat(f.begodo), 2);
}
} // namespace

void consumptionArrow(ConsumptionFields &f) {
    if (!f.begodo.isEmpty() && !f.endodo.isEmpty())
        f.distance = odometerDistance(f);
}

void consumptionCalculate(ConsumptionFields &f) {
    const bool odometers = !f.begodo.isEmpty() && !f.endodo.isEmpty();
    // With no distance typed, the odometers supply it, and the function stops there unless a
    // quantity is filled in; a typed distance is overwritten by the odometers whenever both are
    // given.
    if (f.distance.isEmpty()) {
        if (!odometers)
            return;
        f.distance = odometerDistance(f);
        if (f.filled.isEmpty())
            return;
    } else {
        if (f.filled.isEmpty())
            return;
        if (odometers)
            f.distance = odometerDistance(f);
    }
    const long double d = strToFloat(f.distance);
    const long double q = strToFloat(f.filled);
    f.mpg = fixed(divide(d, q), 2);
    // Distance 500 with 40 filled gives mpg 12.50 and litreperkm 8.00.
    f.litreperkm = fixed(divide(q, d) * 100, 2);
    if (f.price.isEmpty())
        return;
    f.total = general(q * strToFloat(f.price));
    // The cost divides the total as written back, not the raw product: price 1.5 makes the total
    // 60 and the cost 60 / 500 = 0.12.
    f.cost = fixed(divide(strToFloat(f.total), d), 2);
}

// ---------------------------------------------------------------- date spans

long double TDTCalc::dayNumber(const QDate &d) {
    // The day count since day 0, so 31 December 1899 is 1 and a date before day 0 is negative.
    return (long double)QDate(1899, 12, 30).daysTo(d);
}

void TDTCalc::Recalc() {
    const long double span = end_ - start_;
    // The span in days times the milliseconds in a day; each coarser unit below divides the same
    // running value further, and any count past the 64-bit range reads -1. A span of 1.5 days
    // gives 129600000 ms, 129600 s, 2160 min, 36 h and 1 day.
    long double m = span * 86400000.0L;
    Milliseconds = trunc32(m).value_or(-1);
    // A span one millisecond short of a whole day counts as the whole day
    // (and so does any other count ending in 9).
    if (QString::number(Milliseconds).endsWith(u'9'))
        ++Milliseconds;
    m /= 1000;
    Seconds = trunc32(m).value_or(-1);
    m /= 60;
    Minutes = trunc32(m).value_or(-1);
    m /= 60;
    Hours = trunc32(m).value_or(-1);
    m /= 24;
    Days = trunc32(m).value_or(-1);
    // Months and Years come from the span itself, using average month and year lengths, and throw
    // rather than read -1 when out of range: 45 days give 1 month and 0 years.
    Months = trunc32OrFail(span / 30.4375L);
    Years = trunc32OrFail(span / 365.25L);
}

// ---------------------------------------------------------------- estimation

bool estimationShow(EstimationFields &f, const GridModel &fuel, const QDate &today) {
    f.averageedt.clear();
    f.lastfilledt.clear();
    f.lastodo.clear();
    f.odo1.clear();
    // Fields are cleared and both dates are reset first, so a throw further down leaves them
    // cleared rather than stale.
    f.date1 = f.date2 = today;
    int count = 0, first = -1, last = -1;
    for (int r = 0; r < fuel.rows(); ++r) {
        if (!fuel.checked(r, FuelCol::FullFillup))
            continue;
        if (count++ == 0)
            first = r;
        last = r;
    }
    if (count < 2) {
        f.buttonsEnabled = false;
        return false;
    }
    const QString firstDate = fuel.cell(first, FuelCol::Date);
    const QString lastDate = fuel.cell(last, FuelCol::Date);
    const long double firstOdo = strToFloat(fuel.cell(first, FuelCol::Odometer));
    const long double lastOdo = strToFloat(fuel.cell(last, FuelCol::Odometer));
    TDTCalc fromtoday;
    fromtoday.setStartTime(TDTCalc::dayNumber(toDate(firstDate)));
    fromtoday.setEndTime(TDTCalc::dayNumber(toDate(lastDate)));
    // Distance per day between the first and last full fill-ups: 1200 over 30 days gives "40.0";
    // if both fall on one day, Days is 0 and divide throws.
    const QString average = fixed(divide(lastOdo - firstOdo, fromtoday.Days), 1);
    f.averageedt = average;
    f.lastfilledt = lastDate;
    f.lastodo = general(lastOdo);
    f.buttonsEnabled = true;
    return true;
}

void estimationOdometer(EstimationFields &f) {
    TDTCalc fromtoday;
    fromtoday.setStartTime(TDTCalc::dayNumber(toDate(f.lastfilledt)));
    fromtoday.setEndTime(TDTCalc::dayNumber(f.date1));
    // An average of 40.0 over 10 days from lastodo 1000 gives "1400.0".
    f.odo1 =
        fixed((long double)strToFloat(f.averageedt) * fromtoday.Days + strToFloat(f.lastodo), 1);
}

void estimationDate(EstimationFields &f) {
    if (f.odo2.isEmpty())
        return;
    const long double days =
        divide((long double)strToFloat(f.odo2) - strToFloat(f.lastodo), strToFloat(f.averageedt));
    const QDate base = toDate(f.lastfilledt);
    const long double t = std::trunc(days);
    // Beyond the calendar's range there is no date to show.
    if (!std::isfinite(t) || std::fabs(t) > 3000000.0L)
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(general(t)));
    const QDate d = base.addDays(qint64(t));
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(general(t)));
    f.date2 = d;
}

} // namespace calc
