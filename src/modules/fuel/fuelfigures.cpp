#include "modules/fuel/fuelfigures.h"

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "base/typedsum.h"
#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"
#include "modules/fuel/refuellingindex.h"
#include "modules/records/amounts.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The consumption by the method in force: 0 quantity per 100 distance units,
// 1 distance per quantity unit, any other quantity per distance unit.
double consumption(int method, double quantity, double distance) {
    if (method == 0)
        return checkedDivide(quantity, distance / 100.0);
    if (method == 1)
        return checkedDivide(distance, quantity);
    return checkedDivide(quantity, distance);
}

QString consumptionUnit(int method) {
    const SettingsIni &ini = settingsIni();
    if (method == 1)
        return ini.readString(Key::Distance, QStringLiteral("mile")) + u'/' +
               ini.readString(Key::Quantity, QStringLiteral("gal"));
    return ini.readString(Key::Quantity, QStringLiteral("litre")) +
           (method == 0 ? QStringLiteral("/100") : QStringLiteral("/")) +
           ini.readString(Key::Distance, QStringLiteral("km"));
}

QString costUnit() {
    const SettingsIni &ini = settingsIni();
    return ini.readString(Key::Currency, QStringLiteral("EUR")) + QStringLiteral(" / ") +
           ini.readString(Key::Distance, QStringLiteral("km"));
}

// The error of a cell that is no number, naming the text and the cell, so
// that a grid of thousands of rows shows where to look.
[[noreturn]] void noNumber(const QString &text, const QString &place) {
    throw EConvertError(
        QStringLiteral("'%1' is not a valid floating point value (%2)").arg(text, place));
}

// A cell read as a number: empty gives nullopt, a text that is no number throws.
// Parsed from the text the walk has at hand: for amounts this short that is
// faster than a lookup of the value the footers kept.
std::optional<double> filledNumber(const GridModel &grid, int row, int col) {
    const QStringView text = grid.cellView(row, col);
    if (text.isEmpty())
        return std::nullopt;
    if (const auto v = formatSettings().parseNumber(text))
        return v;
    noNumber(text.toString(), cellPlace(gridName(Module::Fuel), grid, row, col));
}

// A footer of the grid as a figure: a filled cell the footer left out
// because it is no number is an error rather than a silent gap.
double footer(const GridModel &grid, int col) {
    const double v = grid.footerValue(col);
    if (const QString bad = grid.footerUnreadableText(col); !bad.isEmpty())
        noNumber(bad, footerCellPlace(gridName(Module::Fuel), grid, col));
    return checkedFinite(v);
}
} // namespace

std::optional<FuelFooterCaptions> updateFuelFooters(Workspace &ws) {
    const GridModel &grid = ws.grid(Module::Fuel);
    const QString na = QStringLiteral("n/a");
    if (grid.rows() == 0) {
        // The last refuelling was deleted: no figures are left to show, and
        // none may linger for the health index or the upload.
        if (!ws.isOpen())
            return std::nullopt;
        ws.averageConsumption = 0;
        ws.averageConsumptionRounded = 0;
        ws.summary.FuelConsumption = ws.summary.FuelCost = QStringLiteral("0");
        return FuelFooterCaptions{na, na};
    }
    ws.setNeedUpload(true);
    if (!ws.isOpen())
        return std::nullopt;

    SettingsIni &ini = settingsIni();
    const double highest = footer(grid, FuelCol::Odometer);
    double start = footer(grid, FuelCol::LastOdometer);
    double firstQuantity = 0, firstPrice = 0;
    if (ini.readBool(Key::SetFirstFuelDistanceZero)) {
        // The first refuelling only fills the tank: its fuel, its price and
        // the distance before it stay out, and the measuring starts at its
        // odometer. An empty cell adds nothing to the footer, so nothing
        // comes off it.
        const int first = firstRefuelling(grid);
        firstQuantity = filledNumber(grid, first, FuelCol::Quantity).value_or(0);
        firstPrice = filledNumber(grid, first, FuelCol::TotalPrice).value_or(0);
        start = filledNumber(grid, first, FuelCol::Odometer).value_or(start);
    }
    const double span = checkedFinite(highest - start);
    const double quantity = checkedFinite(footer(grid, FuelCol::Quantity) - firstQuantity);
    const double price = checkedFinite(footer(grid, FuelCol::TotalPrice) - firstPrice);
    const int method = ini.readInteger(Key::CalcMethod, 0);

    // Everything is computed before anything is stored, so a failure leaves
    // the figures of the last run.
    const FormatSettings &fmt = formatSettings();
    std::optional<double> value;
    QString valueText;
    if ((method == 1 ? quantity : span) != 0) {
        value = checkedFinite(consumption(method, quantity, span));
        valueText = fmt.formatFixed(*value, decimalsSetting(Key::DecimalA));
    }
    QString costText;
    if (span != 0)
        costText = fmt.formatFixed(checkedFinite(price / span), decimalsSetting(Key::DecimalC));

    FuelFooterCaptions captions;
    if (value) {
        captions.fuelaverage = valueText + u' ' + consumptionUnit(method);
        ws.averageConsumptionRounded = strToFloat(valueText);
        ws.summary.FuelConsumption = valueText;
        ws.averageConsumption = *value;
    } else {
        captions.fuelaverage = na;
        ws.averageConsumptionRounded = 0;
        ws.summary.FuelConsumption = QStringLiteral("0");
        ws.averageConsumption = 0;
    }
    if (!costText.isEmpty()) {
        captions.fuelcost = costText + u' ' + costUnit();
        ws.summary.FuelCost = costText;
    } else {
        captions.fuelcost = na;
        ws.summary.FuelCost = QStringLiteral("0");
    }
    return captions;
}

bool passesChartFilter(const GridModel &grid, int row, int filterIndex) {
    if (filterIndex == 0)
        return true;
    if (filterIndex < 1 || filterIndex > 3)
        return false;
    const QStringView condition = grid.cellView(row, FuelCol::DrivingCondition);
    return !condition.isEmpty() && strToInt(condition.toString()) == filterIndex - 1;
}

namespace {
using AverageTexts = std::vector<std::pair<int, QString>>;

// The amounts of the walk. A walk over many refuellings takes them as whole
// columns, which the footers have read just before, rather than parsing
// every cell again. A column with a filled cell that does not read is read
// cell by cell as the walk reaches it, so that the walk stops at the same
// cell with the same error. A short walk reads its cells one by one: a
// whole-column read looks over every row below the first one written since.
// The fill-up marks are read from the rows the walk goes through anyway: a
// column of them would cost a pass over every row of its own.
class WalkCells {
public:
    WalkCells(const GridModel &grid, bool whole) : grid_(grid) {
        if (!whole)
            return;
        using Kept = GridModel::Kept;
        GridModel::WholeColumn wanted[] = {{FuelCol::Quantity, Kept::Number},
                                           {FuelCol::Distance, Kept::Number},
                                           {FuelCol::TotalPrice, Kept::Number}};
        grid.wholeColumns(wanted, 3);
        quantity_ = wanted[0].values;
        distance_ = wanted[1].values;
        price_ = wanted[2].values;
    }
    std::optional<double> quantity(int row) const {
        return amount(quantity_, row, FuelCol::Quantity);
    }
    std::optional<double> distance(int row) const {
        return amount(distance_, row, FuelCol::Distance);
    }
    std::optional<double> price(int row) const { return amount(price_, row, FuelCol::TotalPrice); }

private:
    std::optional<double> amount(const double *values, int row, int col) const {
        if (!values)
            return filledNumber(grid_, row, col);
        if (const double v = values[row]; !std::isnan(v))
            return v;
        return std::nullopt; // an empty cell
    }
    const GridModel &grid_;
    const double *quantity_ = nullptr, *distance_ = nullptr, *price_ = nullptr;
};

// Walks the refuellings at the order's positions [from, to) and marks in
// `pointsOf` which rows give a chart point. With `averages`, the Average
// texts that differ from the cells are added there; with `points`, the chart
// points are appended. Without either the figures are still computed, so
// that the walk stops at the same error. `seenFull` tells whether a full
// fill-up comes before `from`.
void walkAverages(const GridModel &grid, const std::vector<int> &order, size_t from, size_t to,
                  bool seenFull, int filterIndex, FuelChartPoints *points, AverageTexts *averages,
                  std::vector<unsigned char> &pointsOf) {
    // Whole columns when the walk goes over a good part of the grid.
    const WalkCells cells(grid, (to - from) * 4 >= size_t(grid.rows()));
    const int method = settingsIni().readInteger(Key::CalcMethod, 0);
    const int decimals = decimalsSetting(Key::DecimalA);
    const FormatSettings &fmt = formatSettings();
    // Only the averages that differ from the cells are written: an open
    // usually finds every one of them as the last computation left it.
    auto setAverage = [&](int row, QStringView text) {
        if (grid.cellView(row, FuelCol::Average) != text)
            averages->emplace_back(row, text.toString());
    };
    FormatSettings::FixedText formatted; // the text is made a string only when it is written

    // Amounts of the refuellings since the last full fill-up; a zero or empty
    // cell adds nothing. The price of the partial fill-ups counts with their
    // distance in the cost per distance of the next full one.
    double distance = 0, quantity = 0, partialPrice = 0;
    auto addAmounts = [&](int row) {
        if (const auto q = cells.quantity(row); q && *q != 0)
            quantity = checkedFinite(quantity + *q);
        if (const auto d = cells.distance(row); d && *d != 0)
            distance = checkedFinite(distance + *d);
    };
    auto addPartialPrice = [&](int row) {
        if (const auto p = cells.price(row); p && *p != 0)
            partialPrice = checkedFinite(partialPrice + *p);
    };
    for (size_t i = from; i < to; ++i) {
        const int row = order[i];
        unsigned char &gave = pointsOf[size_t(row)];
        gave = 0;
        if (!grid.checked(row, FuelCol::FullFillup)) {
            if (averages)
                setAverage(row, QStringView());
            addAmounts(row);
            addPartialPrice(row);
            continue;
        }
        if (!seenFull) {
            // The first full fill-up only starts the measuring.
            seenFull = true;
            if (averages)
                setAverage(row, QStringView());
            distance = quantity = partialPrice = 0;
            continue;
        }
        addAmounts(row);
        const double value = checkedFinite(consumption(method, quantity, distance));
        if (averages)
            setAverage(row, fmt.formatFixed(value, decimals, formatted));
        if (passesChartFilter(grid, row, filterIndex)) {
            const QString label = points ? grid.cell(row, FuelCol::Date) : QString();
            if (const auto price = cells.price(row)) {
                const double cost =
                    checkedFinite(checkedDivide(checkedFinite(*price + partialPrice), distance));
                if (points)
                    points->costPerDistance.push_back({cost, label});
                gave |= 1;
            }
            const double perQuantity = checkedFinite(checkedDivide(distance, quantity));
            if (points)
                points->distancePerQuantity.push_back({perQuantity, label});
            gave |= 2;
        }
        distance = quantity = partialPrice = 0;
    }
}

// Writes the Average texts as one change, which the index knows for its own.
void writeAverages(GridModel &grid, RefuellingIndex::Averages &kept, const AverageTexts &averages) {
    kept.writing = true;
    try {
        grid.setColumnCells(FuelCol::Average, averages);
    } catch (...) {
        kept.writing = false;
        throw;
    }
    kept.writing = false;
}

// Replaces in `v` the `count` entries from `at` with `with`.
void splice(std::vector<FuelChartPoint> &v, size_t at, size_t count,
            std::vector<FuelChartPoint> &with) {
    v.erase(v.begin() + qsizetype(at), v.begin() + qsizetype(at + count));
    v.insert(v.begin() + qsizetype(at), std::make_move_iterator(with.begin()),
             std::make_move_iterator(with.end()));
}

// The same into a new vector, `v` left as it stands: one allocation, and
// each point copied once.
std::vector<FuelChartPoint> spliced(const std::vector<FuelChartPoint> &v, size_t at, size_t count,
                                    std::vector<FuelChartPoint> &with) {
    std::vector<FuelChartPoint> out;
    out.reserve(v.size() - count + with.size());
    out.insert(out.end(), v.begin(), v.begin() + qsizetype(at));
    out.insert(out.end(), std::make_move_iterator(with.begin()),
               std::make_move_iterator(with.end()));
    out.insert(out.end(), v.begin() + qsizetype(at + count), v.end());
    return out;
}

// The settings a kept computation was made under.
struct Setting {
    int method, decimals;
    quint64 generation;
    static Setting now() {
        return {settingsIni().readInteger(Key::CalcMethod, 0), decimalsSetting(Key::DecimalA),
                formatSettings().generation()};
    }
    bool madeKept(const RefuellingIndex::Averages &kept, int filterIndex) const {
        return kept.valid && kept.method == method && kept.decimals == decimals &&
               kept.filter == filterIndex && kept.generation == generation;
    }
};

// Splices the points of a walked stretch into the kept ones: `old` and `tail`
// count the kept points of the stretch and of what follows it.
void splicePoints(RefuellingIndex::Averages &kept, FuelChartPoints &mid, size_t oldCost,
                  size_t tailCost, size_t oldDistance, size_t tailDistance) {
    const size_t costAt = kept.points->costPerDistance.size() - oldCost - tailCost;
    const size_t distanceAt = kept.points->distancePerQuantity.size() - oldDistance - tailDistance;
    if (kept.points.use_count() > 1) {
        // Someone holds the points: new ones, built in one pass.
        auto fresh = std::make_shared<FuelChartPoints>();
        fresh->costPerDistance =
            spliced(kept.points->costPerDistance, costAt, oldCost, mid.costPerDistance);
        fresh->distancePerQuantity = spliced(kept.points->distancePerQuantity, distanceAt,
                                             oldDistance, mid.distancePerQuantity);
        kept.points = std::move(fresh);
    } else {
        FuelChartPoints &p = *kept.points;
        splice(p.costPerDistance, costAt, oldCost, mid.costPerDistance);
        splice(p.distancePerQuantity, distanceAt, oldDistance, mid.distancePerQuantity);
    }
}
} // namespace

void calculateAverages(GridModel &grid, int filterIndex) {
    RefuellingIndex &index = RefuellingIndex::of(grid);
    // A refuelling added at the end finds its place in the user's sort. The
    // usual sort, by odometer upwards, needs no new sorting when the walk
    // order already is the grid's order.
    const int sorted = grid.sortedColumn();
    if (!(sorted == FuelCol::Odometer && grid.column(sorted).ascending && index.gridInOrder()))
        grid.resort();
    const std::vector<int> &order = index.order();
    RefuellingIndex::Averages &kept = index.averages();
    const size_t n = order.size();
    const Setting setting = Setting::now();
    const bool same = setting.madeKept(kept, filterIndex) && n > 0;
    AverageTexts averages;

    if (same && kept.lo < 0)
        return; // nothing changed since the last run
    if (same) {
        // One change recomputes the stretch between the full fill-ups around
        // what it touched; the points before and after that stretch stay.
        auto full = [&](size_t i) { return grid.checked(order[i], FuelCol::FullFillup); };
        const size_t lo = std::min(size_t(kept.lo), n - 1), hi = std::min(size_t(kept.hi), n - 1);
        size_t from = lo;
        while (from > 0 && !full(from - 1))
            --from;
        const bool seenFull = from > 0;
        size_t to = hi + 1;
        while (to < n && !full(to))
            ++to;
        to = std::min(to + 1, n);
        size_t oldCost = kept.removedCost, oldDistance = kept.removedDistance;
        size_t tailCost = 0, tailDistance = 0;
        if (kept.points)
            for (size_t i = from; i < n; ++i) {
                const unsigned char had = kept.pointsOf[size_t(order[i])];
                (i < to ? oldCost : tailCost) += had & 1;
                (i < to ? oldDistance : tailDistance) += (had & 2) >> 1;
            }
        FuelChartPoints mid;
        bool walked = false;
        try {
            walkAverages(grid, order, from, to, seenFull, filterIndex, kept.points ? &mid : nullptr,
                         &averages, kept.pointsOf);
            walked = true;
        } catch (...) {
            // A failure is reported as the walk over every row reports it.
        }
        if (walked) {
            if (kept.points)
                splicePoints(kept, mid, oldCost, tailCost, oldDistance, tailDistance);
            kept.lo = kept.hi = -1;
            kept.removedCost = kept.removedDistance = 0;
            writeAverages(grid, kept, averages);
            return;
        }
        averages.clear();
    }

    // Every refuelling walked again; the points are made again when asked for.
    kept.valid = false;
    kept.points.reset();
    std::vector<unsigned char> pointsOf(size_t(grid.rows()), 0);
    try {
        walkAverages(grid, order, 0, n, false, filterIndex, nullptr, &averages, pointsOf);
    } catch (...) {
        writeAverages(grid, kept, averages);
        throw;
    }
    writeAverages(grid, kept, averages);
    kept.valid = true;
    kept.method = setting.method;
    kept.decimals = setting.decimals;
    kept.filter = filterIndex;
    kept.generation = setting.generation;
    kept.lo = kept.hi = -1;
    kept.removedCost = kept.removedDistance = 0;
    kept.pointsOf = std::move(pointsOf);
}

SharedFuelChartPoints fuelChartPoints(GridModel &grid, int filterIndex) {
    RefuellingIndex &index = RefuellingIndex::of(grid);
    const std::vector<int> &order = index.order();
    RefuellingIndex::Averages &kept = index.averages();
    const bool current = Setting::now().madeKept(kept, filterIndex) && kept.lo < 0;
    if (current && kept.points)
        return kept.points;
    auto points = std::make_shared<FuelChartPoints>();
    const size_t n = order.size();
    points->costPerDistance.reserve(n);
    points->distancePerQuantity.reserve(n);
    // Changed since, or the averages failed: the points up to the first error.
    // Otherwise they are kept, and updated with the averages from now on.
    std::vector<unsigned char> pointsOf(size_t(grid.rows()), 0);
    try {
        walkAverages(grid, order, 0, n, false, filterIndex, points.get(), nullptr, pointsOf);
    } catch (const FqException &) {
        return points;
    }
    if (current) {
        kept.points = points;
        kept.pointsOf = std::move(pointsOf);
    }
    return points;
}

void calculateAverages(GridModel &grid, int filterIndex, SharedFuelChartPoints &points) {
    try {
        calculateAverages(grid, filterIndex);
    } catch (...) {
        points = fuelChartPoints(grid, filterIndex);
        throw;
    }
    points = fuelChartPoints(grid, filterIndex);
}

int sameDayCount(const GridModel &grid, const QDate &day) {
    return RefuellingIndex::of(grid).sameDay(day);
}

FuelCheck fuelCheck(const GridModel &grid, int row, double odometerOffset, bool firstDistanceZero) {
    const auto quantity = grid.tryNumber(row, FuelCol::Quantity);
    const auto unitPrice = grid.tryNumber(row, FuelCol::UnitPrice);
    const auto total = grid.tryNumber(row, FuelCol::TotalPrice);
    const auto odometer = grid.tryNumber(row, FuelCol::Odometer);
    const auto last = grid.tryNumber(row, FuelCol::LastOdometer);
    const auto distance = grid.tryNumber(row, FuelCol::Distance);
    if (!quantity || !unitPrice || !total || !odometer || !last || !distance)
        return FuelCheck::Fine;
    FuelCheck result = FuelCheck::Fine;
    const double paid = *quantity * *unitPrice;
    if (paid < 0.95 * *total || paid > 1.05 * *total)
        result = FuelCheck::PriceMismatch;
    // Compared as the dialog writes a distance (the decimal difference), or
    // as it wrote one before (the binary one, its last digit off), so a
    // fractional odometer is not flagged for the last binary digit.
    const FormatSettings &fmt = formatSettings();
    const QString shown = fmt.formatNumber(*distance);
    if (odometerOffset == 1.0 && shown != fmt.formatNumber(typedDifference(*odometer, *last)) &&
        shown != fmt.formatNumber(*odometer - *last) &&
        !(firstDistanceZero && *distance == 0 && firstRefuelling(grid) == row))
        result = FuelCheck::DistanceMismatch;
    return result;
}
