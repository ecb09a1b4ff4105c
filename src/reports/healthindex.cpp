#include "reports/healthindex.h"

#include <cmath>

#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "base/typedsum.h"
#include "grid/gridmodel.h"
#include "modules/calculators/calculators.h"
#include "reports/reminders.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/workspace.h"

HealthSettings HealthSettings::read() {
    const SettingsIni &ini = settingsIni();
    HealthSettings s;
    s.calcMethod = ini.readInteger(Key::CalcMethod);
    s.maintenanceThreeMonth = ini.readInteger(Key::Health::MaintenanceThreeMonth);
    s.maintenanceOneYear = ini.readInteger(Key::Health::MaintenanceOneYear);
    s.lastFuelAverage = ini.readInteger(Key::Health::LastFuelAverage);
    s.threeMonthsFuelAverage = ini.readInteger(Key::Health::ThreeMonthsFuelAverage);
    s.oneYearFuelAverage = ini.readInteger(Key::Health::OneYearFuelAverage);
    s.yellowLimit = ini.readInteger(Key::Health::YellowLimit);
    s.redLimit = ini.readInteger(Key::Health::RedLimit);
    return s;
}

HealthColour healthColour(double index, int yellowLimit, int redLimit) {
    if (yellowLimit > index)
        return redLimit > index ? HealthColour::Red : HealthColour::Orange;
    return HealthColour::Green;
}

namespace {

// The two windows a dated row may fall in: the last 91 and 365 days, both
// bounds inclusive; rows dated after today fall in both.
struct Windows {
    QDate threeMonths, oneYear;
    explicit Windows(const QDate &today)
        : threeMonths(today.addDays(-91)), oneYear(today.addDays(-365)) {}
};

struct Window {
    double sum = 0, distance = 0;
    TypedSum cost; // costs that cancel are no cost
    int count = 0;
};

// A weight less the percentage lost, 1 - ratio, and 0 when the loss is
// greater than the weight.
double score(int weight, double ratio) {
    const double d = (1 - ratio) * 100;
    return d > weight ? 0 : weight - d;
}

// The score of a value where a higher figure is worse; a value no worse than
// its long-run base, or a negative base, keeps the full weight.
double scoreHigherWorse(int weight, double value, double base) {
    if (value > base && base >= 0)
        return score(weight, checkedDivide(base, value));
    return weight;
}

// The score of a value where a lower figure is worse.
double scoreLowerWorse(int weight, double value, double base) {
    if (value < base && base > 0)
        return score(weight, checkedDivide(value, base));
    return weight;
}

} // namespace

namespace {

// The windows over the values kept in the grid (see GridModel::dayColumn):
// a slot is in a window when its day is on or after the window's first.
struct DayBounds {
    double threeMonths, oneYear;
    explicit DayBounds(const Windows &w)
        : threeMonths(double(w.threeMonths.toJulianDay() * GridModel::kMsecsPerDay)),
          oneYear(double(w.oneYear.toJulianDay() * GridModel::kMsecsPerDay)) {}
};

// The fuel rows from the last: `last` takes the first Average met, each
// window its averages, their count and their distances. Rows dated before
// both windows (or not dated) add nothing once `last` is found. False, with
// nothing counted, when a filled Average, Date or Distance does not read:
// the rows are then read one by one so that each such cell is reported.
bool fuelWindows(const GridModel &fuel, const Windows &windows, Window &three, Window &year,
                 double &last) {
    GridModel::WholeColumn columns[] = {
        {FuelCol::Average}, {FuelCol::Date, GridModel::Kept::Day}, {FuelCol::Distance}};
    fuel.wholeColumns(columns, 3);
    const double *averages = columns[0].values, *days = columns[1].values,
                 *distances = columns[2].values;
    if (!averages || !days || !distances)
        return false;
    const DayBounds bounds(windows);
    for (int row = fuel.rowCount() - 1; row >= 0; --row) {
        const double day = days[row]; // NaN when empty: in no window
        if (last != 0 && !(day >= bounds.oneYear))
            continue;
        const double average = averages[row];
        if (std::isnan(average)) // empty
            continue;
        if (last == 0)
            last = average;
        const double distance = std::isnan(distances[row]) ? 0 : distances[row];
        for (auto [inside, w] : {std::pair{day >= bounds.threeMonths, &three},
                                 std::pair{day >= bounds.oneYear, &year}}) {
            if (!inside)
                continue;
            w->sum += average;
            ++w->count;
            w->distance += distance;
        }
    }
    return true;
}

// The maintenance costs of each window, as fuelWindows.
bool maintenanceWindows(const GridModel &maintenance, const Windows &windows, Window &three,
                        Window &year) {
    GridModel::WholeColumn columns[] = {{MaintenanceCol::Cost},
                                        {MaintenanceCol::Date, GridModel::Kept::Day}};
    maintenance.wholeColumns(columns, 2);
    const double *costs = columns[0].values, *days = columns[1].values;
    if (!costs || !days)
        return false;
    const DayBounds bounds(windows);
    for (int row = maintenance.rowCount() - 1; row >= 0; --row) {
        const double day = days[row];
        if (!(day >= bounds.oneYear) || std::isnan(costs[row]))
            continue;
        if (day >= bounds.threeMonths)
            three.cost += costs[row];
        year.cost += costs[row];
    }
    return true;
}

} // namespace

HealthResult Healthindex(const Workspace &ws, const QDate &today, const HealthSettings &settings,
                         Unreadable &unreadable) {
    const Windows windows(today);
    Window three, year;
    double last = 0;

    // Whether a row's Date puts it in each window; false for an empty Date,
    // nullopt for one that does not read.
    struct InWindows {
        bool three = false, year = false;
    };
    auto windowsOf = [&](const GridModel &grid, const QString &name, int row,
                         int col) -> std::optional<InWindows> {
        bool filled = false;
        const std::optional<QDate> d = filledDateOrReport(grid, name, row, col, unreadable, filled);
        if (!d)
            return filled ? std::nullopt : std::optional<InWindows>(InWindows{});
        return InWindows{*d >= windows.threeMonths, *d >= windows.oneYear};
    };

    const GridModel &fuel = ws.grid(Module::Fuel);
    const QString fuelName = gridName(Module::Fuel);
    for (int row = fuelWindows(fuel, windows, three, year, last) ? -1 : fuel.rowCount() - 1;
         row >= 0; --row) {
        bool filled = false;
        const std::optional<double> average =
            filledNumberOrReport(fuel, fuelName, row, FuelCol::Average, unreadable, filled);
        if (!average)
            continue;
        const std::optional<InWindows> in = windowsOf(fuel, fuelName, row, FuelCol::Date);
        if (!in)
            continue;
        const std::optional<double> distance =
            filledNumberOrReport(fuel, fuelName, row, FuelCol::Distance, unreadable, filled);
        if (!distance && filled)
            continue;
        if (last == 0)
            last = *average;
        for (auto [inside, w] : {std::pair{in->three, &three}, std::pair{in->year, &year}}) {
            if (!inside)
                continue;
            w->sum += *average;
            ++w->count;
            w->distance += distance.value_or(0);
        }
    }

    const GridModel &maintenance = ws.grid(Module::Maintenance);
    const QString maintenanceName = gridName(Module::Maintenance);
    for (int row = maintenanceWindows(maintenance, windows, three, year)
                       ? -1
                       : maintenance.rowCount() - 1;
         row >= 0; --row) {
        bool filled = false;
        const std::optional<double> cost = filledNumberOrReport(
            maintenance, maintenanceName, row, MaintenanceCol::Cost, unreadable, filled);
        if (!cost)
            continue;
        const std::optional<InWindows> in =
            windowsOf(maintenance, maintenanceName, row, MaintenanceCol::Date);
        if (!in)
            continue;
        if (in->three)
            three.cost += *cost;
        if (in->year)
            year.cost += *cost;
    }

    const double longCost = ws.maintenanceCostPerDistance;
    const double longAverage = ws.averageConsumption;
    auto costPerDistance = [&](const Window &w) {
        const double cost = w.cost.value();
        return cost != 0 && w.distance != 0 ? checkedDivide(cost, w.distance) : longCost;
    };
    auto fuelAverage = [&](const Window &w) {
        return w.count != 0 && w.sum != 0 ? checkedDivide(w.sum, w.count) : longAverage;
    };
    if (last == 0)
        last = longAverage;

    auto fuelScore = [&](int weight, double v) {
        return settings.calcMethod == 1 ? scoreLowerWorse(weight, v, longAverage)
                                        : scoreHigherWorse(weight, v, longAverage);
    };
    const double sum =
        fuelScore(settings.lastFuelAverage, last) +
        fuelScore(settings.threeMonthsFuelAverage, fuelAverage(three)) +
        fuelScore(settings.oneYearFuelAverage, fuelAverage(year)) +
        scoreHigherWorse(settings.maintenanceThreeMonth, costPerDistance(three), longCost) +
        scoreHigherWorse(settings.maintenanceOneYear, costPerDistance(year), longCost);

    HealthResult r;
    // Rounded as it is shown: halves away from zero.
    r.index = strToFloat(calc::fixed(checkedFinite(sum), 0));
    r.text = calc::general(r.index);
    r.colour = healthColour(r.index, settings.yellowLimit, settings.redLimit);
    return r;
}
