// The points, slices and bars of the report charts.
#include "base/formatsettings.h"
#include "reports/reportcharts.h"
#include "reportsfixture.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Adds to the report fixture a way to add one refuelling with the four fuel cells these tests
// vary, and a way to turn a chart series into its list of labels.
struct Charts : ReportsFixture {
    // Each call appends one fuel row; only these four columns are set, so any other fuel column
    // stays as a new row has it.
    void refuel(const char *date, const char *average, const char *unitPrice,
                const char *condition) {
        using namespace FuelCol;
        add(Module::Fuel, {{Date, date},
                           {Average, average},
                           {UnitPrice, unitPrice},
                           {DrivingCondition, condition}});
    }
    // Labels keep the order of the points, so a comparison checks their order as well as which
    // rows made points.
    static QStringList labels(const std::vector<FuelChartPoint> &points) {
        QStringList l;
        for (const FuelChartPoint &p : points)
            l << p.label;
        return l;
    }
};

// Filter n keeps the rows whose condition is n - 1, and 0 keeps them all. Series 1 drops row 2,
// whose average is empty; series 3 drops row 3, whose price is 0. Row 3 has no condition, so it
// appears only under filter 0.
TEST_F(Charts, TheFilterPicksTheRefuellingsOfBothFuelCharts) {
    refuel("01.01.2024", "8", "1.5", "0");
    refuel("02.01.2024", "", "1.6", "1"); // not a full fill-up: a price only
    refuel("03.01.2024", "7", "0", "");   // a price of 0 is no point
    refuel("04.01.2024", "9", "1.7", "2");
    struct {
        int filter;
        QStringList series1, series3;
    } cases[] = {
        {0, {"01.01.2024", "03.01.2024", "04.01.2024"}, {"01.01.2024", "02.01.2024", "04.01.2024"}},
        {1, {"01.01.2024"}, {"01.01.2024"}},
        {2, {}, {"02.01.2024"}},
        {3, {"04.01.2024"}, {"04.01.2024"}},
        {-1, {}, {}}, // typed text that matches no item
    };
    for (const auto &c : cases) {
        const MakeChartResult r = MakeChart(ws, c.filter, u);
        EXPECT_EQ(labels(r.series1), c.series1) << c.filter;
        EXPECT_EQ(labels(r.series3), c.series3) << c.filter;
    }
    // Row 1's average, 8, heads series 1 and row 4's price, 1.7, ends series 3. Nothing was
    // reported, so an empty average and a price of 0 are skipped without counting as unreadable.
    const MakeChartResult all = MakeChart(ws, 0, u);
    EXPECT_EQ(all.series1.front().value, 8);
    EXPECT_EQ(all.series3.back().value, 1.7);
    EXPECT_TRUE(u.items.isEmpty());
}

// Two of the three rows fall on 1 January. Filter -1 matches nothing, yet the count is still 2,
// and the one row of 2 January counts under filter 2 although its condition is 0.
TEST_F(Charts, SameDayCountIgnoresTheFilter) {
    refuel("01.01.2024", "8", "1.5", "0");
    refuel("02.01.2024", "8", "1.5", "0");
    refuel("01.01.2024", "8", "1.5", "1");
    ws.fuelEntryDate = QDate(2024, 1, 1);
    EXPECT_EQ(MakeChart(ws, 0, u).sameDayCount, 2);
    EXPECT_EQ(MakeChart(ws, -1, u).sameDayCount, 2);
    ws.fuelEntryDate = QDate(2024, 1, 2);
    EXPECT_EQ(MakeChart(ws, 2, u).sameDayCount, 1);
}

// Fuel is 60 + 40.5 = 100.5. Parts take the used-up price, 12, not the purchase price, 90.
// Payments have no rows and still get a slice, of 0. The slices always come in this fixed order.
TEST_F(Charts, ThePieTakesTheFourTotalsWithPartsAtTheirUsedUpPrice) {
    add(Module::Fuel, {{FuelCol::TotalPrice, "60"}});
    add(Module::Fuel, {{FuelCol::TotalPrice, "40.5"}});
    add(Module::Maintenance, {{MaintenanceCol::Cost, "30"}});
    add(Module::Parts, {{PartCol::TotalPurchasePrice, "90"}, {PartCol::TotalUsedUpPrice, "12"}});
    const std::vector<PieSlice> pie = costPie(ws, u);
    ASSERT_EQ(pie.size(), 4u);
    const QStringList expectLabels{"Fuel", "Maintenance", "Payment", "Parts"};
    const double expectValues[] = {100.5, 30, 0, 12};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pie[i].label, expectLabels[int(i)]);
        EXPECT_EQ(pie[i].value, expectValues[i]);
    }
}

// Filter 1 keeps condition "0", so rows 1 and 5 make points. Row 3's numbers do not read, but its
// date does, so it still counts toward the same-day total with row 1. The payment slice is
// unaffected by the unreadable fuel rows.
TEST_F(Charts, UnreadableCellsSkipTheirRowsAndTheRestIsShown) {
    refuel("01.01.2024", "8", "1.5", "0");
    refuel("2024-13-01", "8", "1.5", "0"); // a date of another format
    refuel("01.01.2024", "abc", "abc", "0");
    refuel("03.01.2024", "9", "1.7", "x");
    refuel("04.01.2024", "7", "1.6", "0");
    add(Module::Payments, {{PaymentCol::Cost, "20"}});
    ws.fuelEntryDate = QDate(2024, 1, 1);

    MakeChartResult r = MakeChart(ws, 1, u);
    EXPECT_EQ(labels(r.series1), QStringList({"01.01.2024", "04.01.2024"}));
    EXPECT_EQ(labels(r.series3), QStringList({"01.01.2024", "04.01.2024"}));
    EXPECT_EQ(r.sameDayCount, 2);
    ASSERT_EQ(r.pie.size(), 4u);
    EXPECT_EQ(r.pie[2].value, 20);
    EXPECT_EQ(u.items.size(), 4); // the date, both numbers and the condition
    // Once items have been collected, reporting them throws.
    EXPECT_FALSE(thrown([&] { u.report(); }).isEmpty());

    // Without a filter the condition is not read.
    Unreadable all;
    // Under filter 0, rows 1, 4 and 5 make points. Row 4's "x" is never read, so only the date and
    // the two numbers are reported.
    r = MakeChart(ws, 0, all);
    EXPECT_EQ(r.series1.size(), 3u);
    EXPECT_EQ(all.items.size(), 3);
}

// With every module ticked, 2012 comes first at 50 + 0.1 + 7 = 57.1. Maintenance's empty cost adds
// nothing to 2011. Parts count their purchase price here, 90, unlike the pie. The undated part
// makes no bar.
TEST_F(Charts, AnnualCostKeepsTheOrderInWhichYearsFirstAppear) {
    add(Module::Fuel, {{FuelCol::Date, "05.03.2012"}, {FuelCol::TotalPrice, "50"}});
    add(Module::Fuel, {{FuelCol::Date, "05.03.2011"}, {FuelCol::TotalPrice, "40"}});
    add(Module::Fuel, {{FuelCol::Date, "06.03.2012"}, {FuelCol::TotalPrice, "0.1"}});
    add(Module::Maintenance, {{MaintenanceCol::Date, "01.01.2013"}, {MaintenanceCol::Cost, "100"}});
    add(Module::Maintenance, {{MaintenanceCol::Date, "01.01.2011"}, {MaintenanceCol::Cost, ""}});
    add(Module::Payments, {{PaymentCol::Date, "01.02.2012"}, {PaymentCol::Cost, "7"}});
    add(Module::Parts, {{PartCol::Date, "01.01.2014"},
                        {PartCol::TotalPurchasePrice, "90"},
                        {PartCol::TotalUsedUpPrice, "12"}});
    add(Module::Parts, {{PartCol::TotalPurchasePrice, "1000"}}); // undated: no year

    // The total is joined to the year as text, so the expected strings also pin down how totals
    // are written, as in "57.1".
    auto bars = [&](std::vector<Module> ticked) {
        QStringList l;
        for (const YearCost &y : yearlyallcostreport(ws, ticked, u))
            l << y.year + u'=' + y.total;
        return l;
    };
    EXPECT_EQ(bars({Module::Fuel, Module::Maintenance, Module::Payments, Module::Parts}),
              QStringList({"2012=57.1", "2011=40", "2013=100", "2014=90"}));
    // Maintenance leads with 2013. Its 2011 row, with an empty cost, still makes a bar of 0 ahead
    // of the payment year 2012.
    EXPECT_EQ(bars({Module::Maintenance, Module::Payments}),
              QStringList({"2013=100", "2011=0", "2012=7"}));
    EXPECT_EQ(bars({}), QStringList());
    EXPECT_TRUE(u.items.isEmpty());

    // A date or cost that does not read leaves its row out, once reported each.
    add(Module::Payments, {{PaymentCol::Date, "2015-01-01"}, {PaymentCol::Cost, "5"}});
    add(Module::Payments, {{PaymentCol::Date, "01.01.2016"}, {PaymentCol::Cost, "abc"}});
    // u collects across calls; the earlier calls added nothing, so the two items are the
    // unreadable date and the unreadable cost.
    EXPECT_EQ(bars({Module::Payments}), QStringList({"2012=7"}));
    EXPECT_EQ(u.items.size(), 2);
}

// Only the first row's 20 is summed. The item gives grid, row, column and the raw text of the cell
// that was left out.
TEST_F(Charts, TheCostPieNamesTheCellItsTotalLeftOut) {
    add(Module::Payments, {{PaymentCol::Cost, "20"}});
    add(Module::Payments, {{PaymentCol::Cost, "20 EUR"}});
    const std::vector<PieSlice> pie = costPie(ws, u);
    EXPECT_EQ(pie[2].value, 20);
    EXPECT_EQ(u.items, QStringList{"NextGrid11, row 2, Cost: \"20 EUR\""});
}

// The fuel slice is 1.5E308 three times, which overflows to infinity and so is shown as 0. 2012
// holds two of those figures and becomes infinite, so its bar is gone, maintenance's 5 included.
// 2013 holds one and stays.
TEST_F(Charts, FiguresBeyondTheNumberRangeGiveNoPointSliceOrBar) {
    for (const char *date : {"01.01.2012", "02.01.2012", "01.01.2013"})
        add(Module::Fuel, {{FuelCol::Date, date}, {FuelCol::TotalPrice, "1.5E308"}});
    add(Module::Maintenance, {{MaintenanceCol::Date, "01.01.2012"}, {MaintenanceCol::Cost, "5"}});
    const std::vector<PieSlice> pie = costPie(ws, u);
    EXPECT_EQ(pie[0].value, 0);
    EXPECT_EQ(pie[1].value, 5);
    EXPECT_EQ(u.items.size(), 1);
    const std::vector<YearCost> bars =
        yearlyallcostreport(ws, {Module::Fuel, Module::Maintenance}, u);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].year, "2013");
    // Totals have no row: the report says which total it is.
    EXPECT_EQ(u.items, (QStringList{"NextGrid1, the Total Price total: \"INF\"",
                                    "the cost total of 2012: \"INF\""}));

    // A figure beyond the range of a number is no point either.
    refuel("01.02.2013", "1E400", "1.5", "0");
    Unreadable points;
    const MakeChartResult r = MakeChart(ws, 0, points);
    // "1E400" does not read as a finite number, so series 1 gets no point, while the row's price
    // of 1.5 still makes series 3's point.
    EXPECT_TRUE(r.series1.empty());
    EXPECT_EQ(r.series3.size(), 1u);
    EXPECT_EQ(points.items.size(), 2); // the point and the fuel footer
}

TEST_F(Charts, SameDayCountAsEveryRowReadGivesIt) {
    // The count comes from the refuelling index while every filled Date
    // reads; it must be what reading every row gives, reports included,
    // through any change.
    GridModel &fuel = ws.grid(Module::Fuel);
    // The reference count: a row with an empty Date view is skipped, an unreadable date is
    // reported under the fuel grid, and a readable one counts when its date part equals the entry
    // date.
    auto byRow = [&](Unreadable &unreadable) {
        int count = 0;
        for (int row = 0; row < fuel.rows(); ++row) {
            if (fuel.cellView(row, FuelCol::Date).isEmpty())
                continue;
            const auto d = formatSettings().parseDateAndTime(fuel.cell(row, FuelCol::Date));
            if (!d)
                unreadable.add(gridName(Module::Fuel), row, fuel.cell(row, FuelCol::Date));
            else if (d->first == ws.fuelEntryDate)
                ++count;
        }
        return count;
    };
    for (const char *date :
         {"01.01.2024", "01.01.2024 23:59", " 01.01.2024 ", "", "02.01.2024", "31.12.2023"})
        refuel(date, "8", "1.5", "0");
    ws.fuelEntryDate = QDate(2024, 1, 1);
    // The steps run in order, each acting on what the earlier ones left, so later rows and indices
    // refer to the grid as changed so far.
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"start", [] {}},
        {"another day", [&] { ws.fuelEntryDate = QDate(2024, 1, 2); }},
        {"no day", [&] { ws.fuelEntryDate = QDate(); }},
        {"the day back", [&] { ws.fuelEntryDate = QDate(2024, 1, 1); }},
        {"written", [&] { fuel.setCell(4, FuelCol::Date, "01.01.2024 08:00"); }},
        {"unreadable", [&] { fuel.setCell(2, FuelCol::Date, "2024-13-01"); }},
        {"inserted", [&] { refuel("1.1.2024", "", "", ""); }},
        {"deleted", [&] { fuel.deleteRow(0); }},
        {"readable again", [&] { fuel.setCell(1, FuelCol::Date, "01.01.2024"); }},
        {"moved", [&] { fuel.moveRowTo(0, 5); }},
        {"sorted", [&] { fuel.sortByColumn(FuelCol::Date, false); }},
        {"emptied", [&] { fuel.setCell(3, FuelCol::Date, ""); }},
        {"blanks only", [&] { fuel.setCell(4, FuelCol::Date, "  "); }},
        {"written back", [&] { fuel.setCell(4, FuelCol::Date, "01.01.2024"); }},
        {"months first", [&] { formatSettings().setShortDateFormat("mm.dd.yyyy"); }},
        {"days first", [&] { formatSettings().setShortDateFormat("dd.mm.yyyy"); }},
        {"appended", [&] { fuel.appendRows({QStringList({"01.01.2024"})}); }},
    };
    for (const auto &[name, change] : steps) {
        change();
        // New collectors for each step keep the item comparison to that step's reports only.
        Unreadable want, got;
        EXPECT_EQ(chartSameDayCount(ws, got), byRow(want)) << name;
        EXPECT_EQ(got.items, want.items) << name;
    }
}

} // namespace
