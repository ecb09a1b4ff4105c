#pragma once
// The arithmetic of the four calculator windows, over the texts of their
// fields. Each operation reads the fields it needs and writes its results in
// a fixed order; a text that is no number, or a division by zero, throws at
// the point it is met, so the results written before it keep their new
// values, just as the window shows them.
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

class GridModel;

namespace calc {

// a / b; throws EZeroDivide for a zero divisor, EInvalidOp when a is zero too.
long double divide(long double a, long double b);
// Fixed-point text with `decimals` digits; throws EOverflow for a value that
// does not fit a double, so no field ever shows "INF".
QString fixed(long double v, int decimals);
// The shortest text of up to 15 significant digits; same overflow rule.
QString general(long double v);

// ---------------------------------------------------------------- converter

enum Unit : int { Kpl, L100km, MpgUk, MpgUs, Mpl, UnitCount };

// `x` in unit `from` expressed in unit `to`. Throws as divide() does.
long double convertConsumption(long double x, int from, int to);

// [Settings] Decimal as a whole number (default "2"); EConvertError
// "'<text>' is not a valid integer value" otherwise.
int converterDecimals();

struct ConverterFields {
    QString input;
    int unit = -1;                          // the chosen item of `measures`; -1 while none is
    std::array<QString, UnitCount> outputs; // kpledt, l100edt, mpgukedt, mpgusedt, mpledt
    QString orikm, resmph, orimph, reskm;
};
// "Calculate": nothing for an empty input, the input "0" or no unit;
// otherwise the five outputs in order, [Settings] Decimal read for each.
void convert(ConverterFields &f);
// The speed fields: a changed, non-empty km/h (MPH) text sets the MPH (km/h)
// result; an empty one leaves it as it was.
void speedFromKm(ConverterFields &f);
void speedFromMph(ConverterFields &f);

// ---------------------------------------------------------------- journey

struct JourneyFields {
    QString average, distance, unitprice, requiredfuel, fuelcost;
    int calcmethod = 0; // 0 per 100 distance units, 1 distance per quantity, 2 per unit
};
void journeyCalculate(JourneyFields &f);

// ---------------------------------------------------------------- consumption

struct ConsumptionFields {
    QString begodo, endodo, distance, filled, mpg, litreperkm, price, total, cost;
};
void consumptionArrow(ConsumptionFields &f);     // "-->>": the distance from the odometers
void consumptionCalculate(ConsumptionFields &f); // "Calculate"

// ---------------------------------------------------------------- date spans

// Measures the span between two date-times (day numbers with the time of day
// as the fraction, day 0 being 30 December 1899). Every assignment
// recomputes. Results are truncated toward zero and kept to 32 bits.
class TDTCalc {
public:
    void setStartTime(long double t) {
        start_ = t;
        Recalc();
    }
    void setEndTime(long double t) {
        end_ = t;
        Recalc();
    }

    std::int32_t Years = 0, Months = 0, Days = 0, Hours = 0, Minutes = 0, Seconds = 0,
                 Milliseconds = 0;

    static long double dayNumber(const QDate &d);

private:
    void Recalc();
    long double start_ = 0, end_ = 0;
};

// ---------------------------------------------------------------- estimation

struct EstimationFields {
    QString averageedt, lastfilledt, lastodo, odo1, odo2;
    QDate date1, date2;
    bool buttonsEnabled = false;
};
inline constexpr const char *EstimationNoRecords =
    "There is no enough record! At least two full fill ups are required!";
// The window's showing, over the fuel grid's full fill-ups (hidden rows
// included). False when there are fewer than two: the buttons are then
// disabled and the caller shows EstimationNoRecords. `today` is the date
// both pickers start at.
bool estimationShow(EstimationFields &f, const GridModel &fuel, const QDate &today);
void estimationOdometer(EstimationFields &f); // "odometer will be -->"
void estimationDate(EstimationFields &f);     // "will be reached on -->"

} // namespace calc
