#pragma once
// What the report charts show: the average consumption and fuel price per
// refuelling under the driving-condition filter, the cost pie from the four
// module totals and the annual cost bars; beside them the count of
// refuellings on the day last confirmed in the fuel dialog. Pure functions
// over the workspace's grids; the page only draws what comes back.
#include <QDate>
#include <QString>
#include <vector>

#include "modules/fuel/fuelfigures.h"

class Workspace;
struct Unreadable;
enum class Module;

struct PieSlice {
    QString label; // "Fuel", "Maintenance", "Payment", "Parts"
    double value;
};

struct MakeChartResult {
    int sameDayCount = 0;                // refuellings dated on the fuel dialog's day
    std::vector<FuelChartPoint> series1; // Average per refuelling
    std::vector<FuelChartPoint> series3; // Unit Price per refuelling
    std::vector<PieSlice> pie;
};

// MakeChart: the same-day count over every refuelling (no filter), the points
// of Series1 and Series3 that `filterIndex` admits (see passesChartFilter;
// -1, typed text, admits none) and the pie. A row whose Date, Average, Unit
// Price or Driving condition does not read gives no point and no count, and
// is reported; the rest are still counted and shown.
MakeChartResult MakeChart(const Workspace &ws, int filterIndex, Unreadable &unreadable);

// Its parts, for a window that draws the lines only when they are in sight:
// the same-day count (reporting the dates that do not read) and the points of
// both lines (reporting the numbers and conditions; a row whose date does
// not read is left out unreported).
int chartSameDayCount(const Workspace &ws, Unreadable &unreadable);
struct FuelLinePoints {
    std::vector<FuelChartPoint> series1, series3;
};
FuelLinePoints fuelLinePoints(const Workspace &ws, int filterIndex, Unreadable &unreadable);

// The cost pie: one slice per module total, in the order fuel, maintenance,
// payments, parts (used-up price); a module without rows gives a slice of 0,
// and so does a sum beyond the number range (reported).
std::vector<PieSlice> costPie(const Workspace &ws, Unreadable &unreadable);

// One bar of the annual cost chart.
struct YearCost {
    QString year;  // "2012"
    QString total; // in the general number form
};
// yearlyallcostreport: the years of the ticked modules' dated rows in the
// order they first appear (fuel, maintenance, payments, parts; row order),
// each with its cost total. Parts count their purchase price in the year of
// their Date. Rows whose date or cost does not read are left out and reported,
// and so is a year whose total goes beyond the number range.
std::vector<YearCost> yearlyallcostreport(const Workspace &ws, const std::vector<Module> &ticked,
                                          Unreadable &unreadable);
