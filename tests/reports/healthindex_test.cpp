// The health index from the fuel and maintenance grids, today passed in.
#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "reports/healthindex.h"
#include "reports/reminders.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/workspace.h"

#include <gtest/gtest.h>
#include <random>

namespace {

const QDate today(2024, 6, 30);

// A row: days before today (nullopt: no date), Average or Cost, Distance.
struct Row {
    std::optional<int> daysAgo;
    const char *value;
    const char *distance = "";
};

struct HealthCase {
    const char *name;
    std::vector<Row> fuel, maintenance;
    double averageConsumption, maintenanceCostPerDistance;
    int calcMethod;
    const char *text;
    HealthColour colour;
};

void PrintTo(const HealthCase &c, std::ostream *os) {
    *os << c.name;
}

struct Health : ::testing::TestWithParam<HealthCase> {
    TempProgramFolder folder;
    DottedDateFormats dates;
    Workspace ws;
    Unreadable u;

    static QString dateText(std::optional<int> daysAgo) {
        return daysAgo ? today.addDays(-*daysAgo).toString(QStringLiteral("dd.MM.yyyy"))
                       : QString();
    }
    void fill(const std::vector<Row> &fuel, const std::vector<Row> &maintenance) {
        GridModel &f = ws.grid(Module::Fuel);
        for (const Row &r : fuel) {
            const int row = f.addRow();
            f.setCell(row, FuelCol::Date, dateText(r.daysAgo));
            f.setCell(row, FuelCol::Average, QString::fromUtf8(r.value));
            f.setCell(row, FuelCol::Distance, QString::fromUtf8(r.distance));
        }
        GridModel &m = ws.grid(Module::Maintenance);
        for (const Row &r : maintenance) {
            const int row = m.addRow();
            m.setCell(row, MaintenanceCol::Date, dateText(r.daysAgo));
            m.setCell(row, MaintenanceCol::Cost, QString::fromUtf8(r.value));
        }
    }
};

TEST_P(Health, IndexAndColour) {
    const HealthCase &c = GetParam();
    fill(c.fuel, c.maintenance);
    ws.averageConsumption = c.averageConsumption;
    ws.maintenanceCostPerDistance = c.maintenanceCostPerDistance;
    HealthSettings s;
    s.calcMethod = c.calcMethod;
    const HealthResult r = Healthindex(ws, today, s, u);
    EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    EXPECT_EQ(r.colour, c.colour);
    EXPECT_TRUE(u.items.isEmpty()) << u.items.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Health,
    ::testing::Values(
        // last 8.4 scores 5.24, three months 12.0 scores 0, one year 7.5 full.
        HealthCase{"Example",
                   {{200, "3.0"}, {10, "12.0"}, {std::nullopt, "8.4"}},
                   {},
                   8.0,
                   0,
                   0,
                   "65",
                   HealthColour::Orange},
        // Higher is better: three months 30 against 40 loses 25 of 30.
        HealthCase{"CalcMethodOne",
                   {{200, "50"}, {10, "30"}, {std::nullopt, "40"}},
                   {},
                   40,
                   0,
                   1,
                   "75",
                   HealthColour::Orange},
        // 0.10 against 0.05 loses 50: both maintenance scores 0.
        HealthCase{"MaintenanceCostDoubled",
                   {{10, "8", "100"}},
                   {{10, "10"}},
                   8,
                   0.05,
                   0,
                   "55",
                   HealthColour::Orange},
        HealthCase{"NoData", {}, {}, 0, 0, 0, "100", HealthColour::Green},
        // Costs that cancel are no cost, not a remainder above a long run of 0.
        HealthCase{"MaintenanceCostsThatCancel",
                   {{10, "8", "100"}},
                   {{10, "0.1"}, {20, "0.2"}, {30, "-0.3"}},
                   8,
                   0,
                   0,
                   "100",
                   HealthColour::Green},
        // Maintenance without a refuelling in the window: the long-run value.
        HealthCase{"MaintenanceWithoutDistance",
                   {{400, "8", "100"}},
                   {{10, "500"}},
                   8,
                   0.05,
                   0,
                   "100",
                   HealthColour::Green},
        HealthCase{"NinetyOneDaysIsInside", {{91, "12"}}, {}, 8, 0, 0, "45", HealthColour::Red},
        HealthCase{
            "NinetyTwoDaysOnlyInTheYear", {{92, "12"}}, {}, 8, 0, 0, "75", HealthColour::Orange},
        // A bottom Average of 0 is no last average but counts in the means.
        HealthCase{
            "BottomAverageZero", {{10, "8.4"}, {5, "0"}}, {}, 8, 0, 0, "95", HealthColour::Green},
        // Only old refuellings: the windows fall back and score full.
        HealthCase{"OnlyOlderThanAYear",
                   {{400, "12"}, {500, "8"}},
                   {},
                   8,
                   0,
                   0,
                   "100",
                   HealthColour::Green}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HealthColours, Limits) {
    struct {
        double index;
        HealthColour colour;
    } cases[] = {{90, HealthColour::Green},
                 {89, HealthColour::Orange},
                 {50, HealthColour::Orange},
                 {49, HealthColour::Red},
                 {100, HealthColour::Green}};
    for (const auto &c : cases)
        EXPECT_EQ(healthColour(c.index, 90, 50), c.colour) << c.index;
}

TEST(HealthSettingsRead, AWeightThatIsNoWholeNumberReadsAsItsDefault) {
    TempProgramFolder folder;
    settingsIni().writeString(Key::Health::LastFuelAverage, "45.5");
    settingsIni().writeString(Key::Health::YellowLimit, "80");
    settingsIni().writeString(Key::CalcMethod, "1");
    const HealthSettings s = HealthSettings::read();
    EXPECT_EQ(s.lastFuelAverage, 10);
    EXPECT_EQ(s.yellowLimit, 80);
    EXPECT_EQ(s.calcMethod, 1);
    EXPECT_EQ(s.redLimit, 50);
}

TEST_F(Health, UnreadableCellsSkipTheirRowsAndTheRestCounts) {
    // The bad rows lie below the good one: were they read, the last average
    // would be theirs.
    fill({{10, "12"}, {5, "abc"}, {std::nullopt, "8"}}, {{3, "x"}});
    ws.grid(Module::Fuel).setCell(2, FuelCol::Date, "2024-13-01");
    ws.averageConsumption = 8;
    const HealthResult r = Healthindex(ws, today, HealthSettings{}, u);
    // last 12 and three months 12 score 0, one year 12 scores 0 too.
    EXPECT_EQ(r.text, "45");
    EXPECT_EQ(u.items.size(), 3);
    EXPECT_FALSE(thrown([&] { u.report(); }).isEmpty());
}

TEST_F(Health, ReadingWholeColumnsGivesWhatRowByRowGives) {
    // Long histories are read column by column, and row by row only when a
    // cell does not read. A row whose Average (or Cost) does not read counts
    // for nothing, so the same grid with one such row on top must give the
    // same index row by row, after any change.
    std::mt19937 random(23);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto dateCell = [&] {
        const int kind = pick(10);
        if (kind == 0)
            return QString();
        QString text = today.addDays(200 - pick(800)).toString(QStringLiteral("dd.MM.yyyy"));
        if (kind == 1)
            text += QStringLiteral(" 13:45");
        if (kind == 2)
            text = u' ' + text;
        return text;
    };
    auto numberCell = [&](int from, int to) {
        const int kind = pick(12);
        return kind == 0   ? QString()
               : kind == 1 ? QStringLiteral("0")
                           : QString::number(from + pick((to - from) * 100) / 100.0);
    };
    GridModel &fuel = ws.grid(Module::Fuel);
    GridModel &maintenance = ws.grid(Module::Maintenance);
    auto addFuel = [&](int row) {
        fuel.insertRow(row);
        fuel.setCell(row, FuelCol::Date, dateCell());
        fuel.setCell(row, FuelCol::Average, numberCell(5, 10));
        fuel.setCell(row, FuelCol::Distance, numberCell(300, 700));
    };
    auto addMaintenance = [&](int row) {
        maintenance.insertRow(row);
        maintenance.setCell(row, MaintenanceCol::Date, dateCell());
        maintenance.setCell(row, MaintenanceCol::Cost, numberCell(0, 500));
    };
    for (int i = 0; i < 300; ++i)
        addFuel(i);
    for (int i = 0; i < 60; ++i)
        addMaintenance(i);
    // Rows on and just before the first day of each window, and last of all
    // a refuelling before both.
    for (int daysAgo : {91, 92, 365, 366}) {
        const QString date = today.addDays(-daysAgo).toString(QStringLiteral("dd.MM.yyyy"));
        addFuel(fuel.rows());
        fuel.setCell(fuel.rows() - 1, FuelCol::Date, date);
        fuel.setCell(fuel.rows() - 1, FuelCol::Average, "9.5");
        addMaintenance(maintenance.rows());
        maintenance.setCell(maintenance.rows() - 1, MaintenanceCol::Date, date);
        maintenance.setCell(maintenance.rows() - 1, MaintenanceCol::Cost, "400");
    }
    addFuel(fuel.rows());
    fuel.setCell(fuel.rows() - 1, FuelCol::Date, "01.01.2020");
    fuel.setCell(fuel.rows() - 1, FuelCol::Average, "4");
    // Long-run values a little better than the windows' and heavy weights,
    // so that a small change of any window moves the index.
    ws.maintenanceCostPerDistance = 0.09;
    HealthSettings settings;
    settings.lastFuelAverage = settings.threeMonthsFuelAverage = settings.oneYearFuelAverage =
        settings.maintenanceThreeMonth = settings.maintenanceOneYear = 100;
    QStringList seen;
    auto check = [&](const QString &step) {
        for (int method : {0, 1}) {
            settings.calcMethod = method;
            ws.averageConsumption = method == 1 ? 8 : 7;
            Unreadable columns, rows;
            const HealthResult r = Healthindex(ws, today, settings, columns);
            fuel.insertRow(0);
            fuel.setCell(0, FuelCol::Average, "x");
            fuel.setCell(0, FuelCol::Date, dateCell());
            maintenance.insertRow(0);
            maintenance.setCell(0, MaintenanceCol::Cost, "x");
            const HealthResult byRow = Healthindex(ws, today, settings, rows);
            fuel.deleteRow(0);
            maintenance.deleteRow(0);
            EXPECT_EQ(r.text, byRow.text) << qPrintable(step) << " method " << method;
            EXPECT_EQ(rows.items.size(), columns.items.size() + 2) << qPrintable(step);
            seen << r.text;
        }
    };
    check(QStringLiteral("start"));
    for (int step = 0; step < 40; ++step) {
        switch (pick(5)) {
        case 0:
            fuel.setCell(pick(fuel.rows()), FuelCol::Average, numberCell(5, 10));
            maintenance.setCell(pick(maintenance.rows()), MaintenanceCol::Cost, numberCell(0, 500));
            break;
        case 1:
            // Months first (most dates then do not read), then back.
            formatSettings().setShortDateFormat(
                formatSettings().shortDateFormat() == u"dd.mm.yyyy" ? "mm.dd.yyyy" : "dd.mm.yyyy");
            break;
        case 2:
            changeRowsAtRandom(maintenance, pick, addMaintenance, {MaintenanceCol::Date});
            break;
        default:
            changeRowsAtRandom(fuel, pick, addFuel, {FuelCol::Date, FuelCol::Average});
        }
        check(QStringLiteral("step %1").arg(step));
    }
    seen.removeDuplicates();
    EXPECT_GT(seen.size(), 3); // the cases tell indices apart
}

} // namespace
