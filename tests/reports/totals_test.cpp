// Summary and cost totals from the module grids' sums.
#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "reports/reminders.h"
#include "reports/reportcharts.h"
#include "reports/totals.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/partcolumns.h"
#include "vehicle/paymentcolumns.h"
#include "vehicle/workspace.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Each test gets its own program folder, DottedDateFormats in force and an empty workspace; u
// gathers the reports of unreadable values, and add() appends one row to a module's grid with a
// single cell filled.
struct Totals : ::testing::Test {
    TempProgramFolder folder;
    DottedDateFormats dates;
    Workspace ws;
    Unreadable u;
    // Each call adds a fresh row, so two calls for the same module give two rows.
    void add(Module m, int col, const char *text) {
        GridModel &g = ws.grid(m);
        g.setCell(g.addRow(), col, QString::fromUtf8(text));
    }
};

// With no fuel rows the driven distance is taken as 1, so 120 of payments over it reads "120.0 EUR
// / Km", with one cost decimal by default.
TEST_F(Totals, WithoutRefuellingsNoTotalShowsAndCostsDivideByOne) {
    add(Module::Payments, PaymentCol::Cost, "120");
    add(Module::Parts, PartCol::TotalUsedUpPrice, "30");
    const SummaryTexts t = summaryupdate(ws, u);
    // The summary texts stay empty, while the stored summary values read "0".
    EXPECT_EQ(t.totaldistance, "");
    EXPECT_EQ(t.totalcost, "");
    EXPECT_EQ(ws.summary.Distance, "0");
    EXPECT_EQ(ws.summary.TotalCost, "0");
    EXPECT_EQ(ws.drivenDistance, 1);
    // The payment and part labels read "Km" where the summary reads "km".
    EXPECT_EQ(Calcpaymentcost(ws, u), "120.0 EUR / Km");
    EXPECT_EQ(Calcpartcost(ws, u), "30.0 EUR / Km");
    // The part cost is stored as its total over distance 1: 30 / 1 gives "30.0".
    EXPECT_EQ(ws.summary.PartCost, "30.0");
}

// One refuelling of distance 0 and price 60, maintenance 40, payment 0 and parts 7: the first
// total is 60 + 40 + 0 = 100, with the parts left out.
TEST_F(Totals, FiguresFollowTheirSettings) {
    GridModel &fuel = ws.grid(Module::Fuel);
    const int row = fuel.addRow();
    fuel.setCell(row, FuelCol::Distance, "0");
    fuel.setCell(row, FuelCol::Quantity, "41.26");
    fuel.setCell(row, FuelCol::TotalPrice, "60");
    add(Module::Maintenance, MaintenanceCol::Cost, "40");
    add(Module::Payments, PaymentCol::Cost, "0");
    add(Module::Parts, PartCol::TotalUsedUpPrice, "7");

    SummaryTexts t = summaryupdate(ws, u);
    EXPECT_EQ(t.totaldistance, "1 km");
    // 41.26 litres shown with one decimal rounds to 41.3.
    EXPECT_EQ(t.totalfuelquantity, "41.3 litre");
    EXPECT_EQ(t.totalcost, "100.0 EUR");
    EXPECT_EQ(t.averagecost, "100.0 EUR / km"); // a distance of 0 divides by 1
    EXPECT_EQ(Calcpaymentcost(ws, u), "");      // payments that cost nothing
    EXPECT_EQ(ws.summary.PaymentCost, "0");

    // Three cost decimals, none for quantities, and parts included: the total becomes 100 + 7 =
    // 107, over 400 km 107 / 400 = 0.2675, shown as "0.268", and the part cost 7 / 400 = 0.0175,
    // shown as "0.018".
    settingsIni().writeString(Key::DecimalC, "3");
    settingsIni().writeString(Key::DecimalQ, "0");
    settingsIni().writeBool(Key::IncludePartCost, true);
    fuel.setCell(row, FuelCol::Distance, "400");
    t = summaryupdate(ws, u);
    EXPECT_EQ(t.totaldistance, "400 km");
    EXPECT_EQ(t.totalfuelquantity, "41 litre");
    EXPECT_EQ(t.totalcost, "107.000 EUR");
    EXPECT_EQ(t.averagecost, "0.268 EUR / km");
    EXPECT_EQ(Calcpartcost(ws, u), "0.018 EUR / Km");
    // None of these values was unreadable, so nothing was reported.
    EXPECT_TRUE(u.items.isEmpty());
}

// The cost "abc" adds nothing, so only 50 is summed, and the unreadable decimals setting falls
// back to one decimal, as "50.0" shows.
TEST_F(Totals, BadAmountsAndDecimalsGiveDefinedFiguresAndAReport) {
    GridModel &fuel = ws.grid(Module::Fuel);
    fuel.setCell(fuel.addRow(), FuelCol::Distance, "100");
    add(Module::Maintenance, MaintenanceCol::Cost, "abc");
    add(Module::Maintenance, MaintenanceCol::Cost, "50");
    settingsIni().writeString(Key::DecimalC, "x");
    const SummaryTexts t = summaryupdate(ws, u);
    EXPECT_EQ(t.totalcost, "50.0 EUR");
    // Each names where the value is: the footer's cell by its row, the setting by its key.
    EXPECT_EQ(u.items,
              (QStringList{"NextGrid2, row 1, Cost: \"abc\"", "[Settings] DecimalC: \"x\""}));
    // A decimals setting of 99 must still format to a finite text.
    settingsIni().writeString(Key::DecimalC, "99");
    EXPECT_FALSE(summaryupdate(ws, u).totalcost.contains("inf"));
}

// Payments typed in a locale's formats add up to their decimal sum in the
// footer, the summary, the pie and the annual cost: amounts that cancel
// are 0, never a remainder of binary arithmetic.
TEST_F(Totals, TypedAmountsAddUpToTheirDecimalSum) {
    // Each case gives the typed payments, the expected footer and total-cost texts, and the
    // expected slice value; the first three cases cancel to zero.
    const struct {
        std::initializer_list<const char *> costs; // with "." for the decimal separator
        const char *footer, *cost;                 // likewise
        double value;
    } cases[] = {
        {{"10.10", "20.20", "-30.30"}, "0", "0.00", 0},
        {{"0.1", "0.2", "-0.3"}, "0", "0.00", 0},
        {{"0.3", "-0.1", "-0.2"}, "0", "0.00", 0},
        {{"0.1", "0.2"}, "0.3", "0.30", 0.3},
        {{"10000000", "0.01"}, "10000000.01", "10000000.01", 10000000.01},
    };
    // Two cost decimals, so the totals read like "0.00" or "0.30".
    settingsIni().writeString(Key::DecimalC, "2");
    // Both locales run the same cases; local() swaps "." for the locale's decimal separator, so
    // de_DE types "0,1" and en_US types "0.1".
    for (const char *locale : {"de_DE", "en_US"}) {
        formatSettings() = FormatSettings::fromLocale(QLocale(QLatin1String(locale)));
        const auto local = [](const char *text) {
            return QString::fromLatin1(text).replace(u'.', formatSettings().decimalSeparator());
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(locale) + ' ' + c.footer);
            // Clearing Fuel and Payments makes each case start from its own rows alone.
            for (Module m : {Module::Fuel, Module::Payments})
                ws.grid(m).clearRows();
            // A refuelling of no distance and no price: the costs divide by 1.
            add(Module::Fuel, FuelCol::Distance, "0");
            GridModel &payments = ws.grid(Module::Payments);
            for (const char *cost : c.costs) {
                const int row = payments.addRow();
                // Every payment falls on 1 May 2023, so the annual report holds one year.
                payments.setCell(row, PaymentCol::Date, formatSettings().formatDate({2023, 5, 1}));
                payments.setCell(row, PaymentCol::Cost, local(cost));
            }
            EXPECT_EQ(payments.footerText(PaymentCol::Cost), local(c.footer));
            summaryupdate(ws, u);
            EXPECT_EQ(ws.summary.TotalCost, local(c.cost));
            const QString label = Calcpaymentcost(ws, u);
            // A zero payment total leaves PaymentCost at "0" and the label empty; otherwise both
            // carry the sum.
            EXPECT_EQ(ws.summary.PaymentCost, c.value == 0 ? "0" : local(c.cost));
            EXPECT_EQ(label.isEmpty(), c.value == 0);

            // The third slice is the payments'; its value must equal the decimal sum exactly and
            // never be -0.
            const PieSlice payment = costPie(ws, u).at(2);
            EXPECT_EQ(payment.label, "Payment");
            EXPECT_EQ(payment.value, c.value);
            EXPECT_FALSE(std::signbit(payment.value));
            // Asked for Payments alone, the yearly report's single row totals the same as the
            // footer.
            const std::vector<YearCost> years = yearlyallcostreport(ws, {Module::Payments}, u);
            ASSERT_EQ(years.size(), 1u);
            EXPECT_EQ(years[0].year, "2023");
            EXPECT_EQ(years[0].total, local(c.footer));
        }
    }
    EXPECT_TRUE(u.items.isEmpty()) << u.items.join(u'\n').toStdString();
}

} // namespace
