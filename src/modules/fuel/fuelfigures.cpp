#include "modules/fuel/fuelfigures.h"

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "grid/gridmodel.h"
#include "modules/fuel/fuelrecord.h"
#include "modules/records/amounts.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

#include <algorithm>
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

// A cell read as a number: empty gives nullopt, a text that is no number throws.
std::optional<double> filledNumber(const GridModel &grid, int row, int col) {
    const QStringView text = grid.cellView(row, col);
    if (text.isEmpty())
        return std::nullopt;
    if (const auto v = formatSettings().parseNumber(text))
        return v;
    return strToFloat(text.toString()); // throws the error that names the text
}

// A footer of the grid as a figure: a filled cell the footer left out
// because it is no number is an error rather than a silent gap.
double footer(const GridModel &grid, int col) {
    const double v = grid.footerValue(col);
    if (const QString bad = grid.footerUnreadableText(col); !bad.isEmpty())
        strToFloat(bad); // throws the error that names the text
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
    double firstQuantity = 0, firstPrice = 0;
    if (ini.readBool(Key::SetFirstFuelDistanceZero)) {
        const int first = firstRefuelling(grid);
        // An empty cell adds nothing to the footer, so nothing comes off it.
        firstQuantity = filledNumber(grid, first, FuelCol::Quantity).value_or(0);
        firstPrice = filledNumber(grid, first, FuelCol::TotalPrice).value_or(0);
    }
    const double span =
        checkedFinite(footer(grid, FuelCol::Odometer) - footer(grid, FuelCol::LastOdometer));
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

void calculateAverages(GridModel &grid, int filterIndex, FuelChartPoints &points) {
    // A refuelling added at the end finds its place in the user's sort. The
    // usual sort, by odometer upwards, needs no new sorting when the walk
    // order already is the grid's order.
    std::vector<int> order = refuellingOrder(grid);
    const int sorted = grid.sortedColumn();
    const bool inPlace = sorted == FuelCol::Odometer && grid.column(sorted).ascending &&
                         std::is_sorted(order.begin(), order.end()) &&
                         (order.empty() || grid.tryNumber(order.back(), FuelCol::Odometer));
    if (!inPlace) {
        grid.resort();
        order = refuellingOrder(grid);
    }
    points = {};
    points.costPerDistance.reserve(size_t(grid.rows()));
    points.distancePerQuantity.reserve(size_t(grid.rows()));
    const int method = settingsIni().readInteger(Key::CalcMethod, 0);
    const int decimals = decimalsSetting(Key::DecimalA);
    const FormatSettings &fmt = formatSettings();
    // Only the averages that differ from the cells are written: an open
    // usually finds every one of them as the last computation left it.
    std::vector<std::pair<int, QString>> averages;
    auto setAverage = [&](int row, QString text) {
        if (grid.cellView(row, FuelCol::Average) != text)
            averages.emplace_back(row, std::move(text));
    };

    // Amounts of the refuellings since the last full fill-up; a zero or empty
    // cell adds nothing. The price of the partial fill-ups counts with their
    // distance in the cost per distance of the next full one.
    double distance = 0, quantity = 0, partialPrice = 0;
    auto addAmounts = [&](int row) {
        if (const auto q = filledNumber(grid, row, FuelCol::Quantity); q && *q != 0)
            quantity = checkedFinite(quantity + *q);
        if (const auto d = filledNumber(grid, row, FuelCol::Distance); d && *d != 0)
            distance = checkedFinite(distance + *d);
    };
    auto addPartialPrice = [&](int row) {
        if (const auto p = filledNumber(grid, row, FuelCol::TotalPrice); p && *p != 0)
            partialPrice = checkedFinite(partialPrice + *p);
    };
    bool seenFull = false;
    try {
        for (const int row : order) {
            if (!grid.checked(row, FuelCol::FullFillup)) {
                setAverage(row, QString());
                addAmounts(row);
                addPartialPrice(row);
                continue;
            }
            if (!seenFull) {
                // The first full fill-up only starts the measuring.
                seenFull = true;
                setAverage(row, QString());
                distance = quantity = partialPrice = 0;
                continue;
            }
            addAmounts(row);
            const double value = checkedFinite(consumption(method, quantity, distance));
            setAverage(row, fmt.formatFixed(value, decimals));
            if (passesChartFilter(grid, row, filterIndex)) {
                const QString label = grid.cell(row, FuelCol::Date);
                if (const auto price = filledNumber(grid, row, FuelCol::TotalPrice))
                    points.costPerDistance.push_back(
                        {checkedFinite(
                             checkedDivide(checkedFinite(*price + partialPrice), distance)),
                         label});
                points.distancePerQuantity.push_back(
                    {checkedFinite(checkedDivide(distance, quantity)), label});
            }
            distance = quantity = partialPrice = 0;
        }
    } catch (...) {
        grid.setColumnCells(FuelCol::Average, averages);
        throw;
    }
    grid.setColumnCells(FuelCol::Average, averages);
}

int sameDayCount(const GridModel &grid, const QDate &day) {
    int count = 0;
    for (int r = 0; r < grid.rows(); ++r) {
        const QStringView text = grid.cellView(r, FuelCol::Date);
        if (!text.isEmpty() && strToDate(text.toString()) == day)
            ++count;
    }
    return count;
}

FuelCheck fuelCheck(const GridModel &grid, int row, double odometerOffset) {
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
    // Compared as the dialog writes a distance, so a fractional odometer is
    // not flagged for the last binary digit of a subtraction.
    const FormatSettings &fmt = formatSettings();
    if (odometerOffset == 1.0 && fmt.formatNumber(*distance) != fmt.formatNumber(*odometer - *last))
        result = FuelCheck::DistanceMismatch;
    return result;
}
