#include "reports/reportcharts.h"

#include <algorithm>
#include <cmath>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/typedsum.h"
#include "modules/calculators/calculators.h"
#include "modules/fuel/refuellingindex.h"
#include "reports/reminders.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

int chartSameDayCount(const Workspace &ws, Unreadable &unreadable) {
    const GridModel &grid = ws.grid(Module::Fuel);
    // The refuelling index keeps a count per day. It refuses when a filled
    // Date does not read: then every row is read, so that each such date is
    // reported.
    try {
        return RefuellingIndex::of(grid).sameDay(ws.fuelEntryDate);
    } catch (const EConvertError &) {
    }
    const QString name = gridName(Module::Fuel);
    int count = 0;
    for (int row = 0, n = grid.rowCount(); row < n; ++row) {
        if (grid.cellView(row, FuelCol::Date).isEmpty())
            continue;
        const std::optional<QDate> d = dateOrReport(grid, name, row, FuelCol::Date, unreadable);
        if (d && *d == ws.fuelEntryDate)
            ++count;
    }
    return count;
}

FuelLinePoints fuelLinePoints(const Workspace &ws, int filterIndex, Unreadable &unreadable) {
    using namespace FuelCol;
    const GridModel &grid = ws.grid(Module::Fuel);
    const QString name = gridName(Module::Fuel);
    FuelLinePoints r;
    // Room for every row: what a long history does not fill is never touched.
    r.series1.reserve(size_t(grid.rowCount()));
    r.series3.reserve(size_t(grid.rowCount()));
    for (int row = 0, n = grid.rowCount(); row < n; ++row) {
        // A date that does not read is the count's to report.
        if (!grid.cellView(row, Date).isEmpty() && !grid.date(row, Date))
            continue;
        bool passes = false;
        try {
            passes = passesChartFilter(grid, row, filterIndex);
        } catch (const EConvertError &) {
            // A driving condition that is no whole number: no point under a filter.
            unreadable.add(name, row, grid.cell(row, DrivingCondition));
            continue;
        }
        if (!passes)
            continue;
        QString label; // one text for both points of the row
        if (!grid.cellView(row, Average).isEmpty()) {
            if (const std::optional<double> v =
                    numberOrReport(grid, name, row, Average, unreadable)) {
                label = grid.cell(row, Date);
                r.series1.push_back({*v, label});
            }
        }
        if (!grid.cellView(row, UnitPrice).isEmpty()) {
            const std::optional<double> v = numberOrReport(grid, name, row, UnitPrice, unreadable);
            if (v && *v != 0)
                r.series3.push_back({*v, label.isNull() ? grid.cell(row, Date) : label});
        }
    }
    return r;
}

MakeChartResult MakeChart(const Workspace &ws, int filterIndex, Unreadable &unreadable) {
    MakeChartResult r;
    r.sameDayCount = chartSameDayCount(ws, unreadable);
    FuelLinePoints lines = fuelLinePoints(ws, filterIndex, unreadable);
    r.series1 = std::move(lines.series1);
    r.series3 = std::move(lines.series3);
    r.pie = costPie(ws, unreadable);
    return r;
}

std::vector<PieSlice> costPie(const Workspace &ws, Unreadable &unreadable) {
    struct Source {
        const char *label;
        Module module;
        int col;
    };
    static constexpr Source sources[] = {
        {"Fuel", Module::Fuel, FuelCol::TotalPrice},
        {"Maintenance", Module::Maintenance, MaintenanceCol::Cost},
        {"Payment", Module::Payments, PaymentCol::Cost},
        {"Parts", Module::Parts, PartCol::TotalUsedUpPrice},
    };
    std::vector<PieSlice> slices;
    for (const Source &s : sources) {
        const GridModel &grid = ws.grid(s.module);
        // The footer leaves out a cell that is no number; the slice shows the rest.
        if (!grid.footerUnreadableText(s.col).isEmpty())
            unreadable.addFooter(gridName(s.module), grid, s.col);
        double value = grid.footerValue(s.col);
        if (!std::isfinite(value)) {
            // A sum beyond the number range: no slice can show it.
            unreadable.addValue(footerPlace(gridName(s.module), grid, s.col),
                                grid.footerText(s.col));
            value = 0;
        }
        slices.push_back({QString::fromLatin1(s.label), value});
    }
    return slices;
}

std::vector<YearCost> yearlyallcostreport(const Workspace &ws, const std::vector<Module> &ticked,
                                          Unreadable &unreadable) {
    struct Columns {
        Module module;
        int date, cost;
    };
    static constexpr Columns columns[] = {
        {Module::Fuel, FuelCol::Date, FuelCol::TotalPrice},
        {Module::Maintenance, MaintenanceCol::Date, MaintenanceCol::Cost},
        {Module::Payments, PaymentCol::Date, PaymentCol::Cost},
        {Module::Parts, PartCol::Date, PartCol::TotalPurchasePrice},
    };
    // Years in the order they first appear, each with its running total; the
    // additions per year come in module and row order, as a pass per year
    // would make them.
    std::vector<int> years;
    std::vector<TypedSum> totals;
    for (const Columns &c : columns) {
        if (std::find(ticked.begin(), ticked.end(), c.module) == ticked.end())
            continue;
        const GridModel &grid = ws.grid(c.module);
        const QString name = gridName(c.module);
        for (int row = 0, n = grid.rowCount(); row < n; ++row) {
            if (grid.cellView(row, c.date).isEmpty())
                continue;
            const std::optional<QDate> d = dateOrReport(grid, name, row, c.date, unreadable);
            if (!d)
                continue;
            std::optional<double> cost;
            if (!grid.cellView(row, c.cost).isEmpty()) {
                cost = numberOrReport(grid, name, row, c.cost, unreadable);
                if (!cost)
                    continue;
            }
            auto at = std::find(years.begin(), years.end(), d->year());
            if (at == years.end()) {
                years.push_back(d->year());
                totals.emplace_back();
                at = years.end() - 1;
            }
            if (cost)
                totals[size_t(at - years.begin())].add(*cost);
        }
    }
    std::vector<YearCost> bars;
    bars.reserve(years.size());
    for (size_t i = 0; i < years.size(); ++i) {
        const double total = totals[i].value();
        if (!std::isfinite(total)) {
            // A total beyond the number range gives no bar.
            unreadable.addValue(QStringLiteral("the cost total of %1").arg(years[i]),
                                formatSettings().formatNumber(total));
            continue;
        }
        bars.push_back({QString::number(years[i]), calc::general(total)});
    }
    return bars;
}
