#pragma once
// The figures the refuellings turn into: the overall consumption and fuel
// cost from the footers, the consumption between full fill-ups in the
// Average column with the points of the two fuel charts, the count of
// refuellings on one day, and the check of a row whose amounts or distance
// do not add up.
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class GridModel;
class Workspace;

// What the two captions of the summary strip show after the footer step.
struct FuelFooterCaptions {
    QString fuelaverage; // "6.1 litre/100km" or "n/a"
    QString fuelcost;    // "0.1 EUR / km" or "n/a"
};

// Recomputes the fuel footers and from them the vehicle's consumption and
// fuel cost: AverageConsumption, AverageConsumptionRounded, the summary's
// FuelConsumption and FuelCost, and the upload mark. The distance runs from
// the lowest last odometer to the highest odometer; with the first
// refuelling's distance set to zero, from that refuelling's odometer, whose
// fuel and price stay out as well. Returns the captions to show; nullopt
// leaves them as they are (no vehicle open). An open vehicle without
// refuellings has "n/a" and 0. Nothing is changed when a number does not
// read or a figure overflows: the error is thrown first.
std::optional<FuelFooterCaptions> updateFuelFooters(Workspace &ws);

// One point of a fuel chart: its value and its label (the row's Date text).
struct FuelChartPoint {
    double value;
    QString label;
};
struct FuelChartPoints {
    std::vector<FuelChartPoint> costPerDistance;     // fuel cost per distance unit
    std::vector<FuelChartPoint> distancePerQuantity; // distance per quantity unit
};
// The points of one computation, shared by whatever shows them, so that a
// long history is not copied for each chart.
using SharedFuelChartPoints = std::shared_ptr<const FuelChartPoints>;

// The driving-condition filter of the charts: 0 admits every row, k (1 to 3)
// the rows whose condition is k - 1; any other index admits none.
bool passesChartFilter(const GridModel &grid, int row, int filterIndex);

// Writes every row's Average (the consumption since the previous full
// fill-up, empty for other rows and the first full fill-up), walking the
// refuellings in the order they happened. The Average column is written as
// one change. A division by zero or a number that does not read stops the
// walk: the cells before it are kept and the error is thrown.
// After one added, edited or deleted refuelling only the stretch between the
// full fill-ups around it is walked again; the result is the same. The chart
// points are made only once fuelChartPoints asks for them; from then on the
// same stretch updates them, until the next walk over every refuelling.
void calculateAverages(GridModel &grid, int filterIndex);

// The chart points of the full fill-ups the filter admits, as a walk over
// every refuelling gives them now; a walk that fails ends them at the last
// good point. With nothing changed since calculateAverages they are the ones
// kept there, made on the first call. Errors are calculateAverages' to
// report: this throws none of them.
SharedFuelChartPoints fuelChartPoints(GridModel &grid, int filterIndex);

// Both: the averages, then the points, which are given also when the
// averages throw.
void calculateAverages(GridModel &grid, int filterIndex, SharedFuelChartPoints &points);

// Refuellings whose Date falls on `day`; throws EConvertError for a filled
// Date that does not read.
int sameDayCount(const GridModel &grid, const QDate &day);

enum class FuelCheck {
    Fine,
    PriceMismatch,   // quantity x unit price more than 5% away from the total
    DistanceMismatch // the distance is not odometer minus last odometer
};
// The real-time check of one row; `odometerOffset` is the setting in force
// (the distance is only checked when it is exactly 1). With
// `firstDistanceZero` (the setting) the first refuelling's distance of 0 is
// what the dialog wrote, not a mismatch. A row with a cell that does not
// read is Fine: it cannot be judged.
FuelCheck fuelCheck(const GridModel &grid, int row, double odometerOffset, bool firstDistanceZero);
