// The fuel figures over small grids: the consumption between full fill-ups,
// the overall consumption and cost with their units, the "n/a" cases, the
// chart points, the real-time check and the same-day count, and what bad
// cells do to them.
#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/settingsini.h"
#include "modules/fuel/fuelfigures.h"
#include "modules/fuel/fuelrecord.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct Row {
    const char *date, *last, *odometer, *distance, *quantity, *total;
    bool full;
    const char *condition = "2";
};

// The four refuellings, in odometer order.
const std::vector<Row> kFour = {
    {"01.03.2024", "10000", "10000", "0", "40", "60", true, "0"},
    {"15.03.2024", "10000", "10500", "500", "35", "52.5", true, "1"},
    {"01.04.2024", "10500", "11000", "500", "20", "30", false, "0"},
    {"20.04.2024", "11000", "11400", "400", "30", "45", true, "0"},
};

class FuelFigures : public ::testing::Test {
protected:
    TempProgramFolder folder;
    Workspace ws;
    GridModel &grid = ws.grid(Module::Fuel);
    DottedDateFormats formats;

    void SetUp() override { ws.setFuelFilePath(folder.file(QStringLiteral("Golf.fqf"))); }

    void fill(const std::vector<Row> &rows) {
        grid.clearRows();
        for (const Row &r : rows) {
            const int i = grid.addRow();
            grid.setCell(i, FuelCol::Date, r.date);
            grid.setCell(i, FuelCol::LastOdometer, r.last);
            grid.setCell(i, FuelCol::Odometer, r.odometer);
            grid.setCell(i, FuelCol::Distance, r.distance);
            grid.setCell(i, FuelCol::Quantity, r.quantity);
            grid.setCell(i, FuelCol::TotalPrice, r.total);
            grid.setChecked(i, FuelCol::FullFillup, r.full);
            grid.setCell(i, FuelCol::DrivingCondition, r.condition);
        }
    }
    QStringList averagesByOdometer() const {
        QStringList out;
        for (int row : refuellingOrder(grid))
            out << grid.cell(row, FuelCol::Average);
        return out;
    }
    void set(const SettingKey &k, const QString &v) { settingsIni().writeString(k, v); }
    static QString kFourCell(int row, int col) {
        const Row &r = kFour[size_t(row)];
        return QString::fromLatin1(col == FuelCol::Quantity   ? r.quantity
                                   : col == FuelCol::Distance ? r.distance
                                                              : r.total);
    }
};

} // namespace

TEST_F(FuelFigures, AveragesAndChartPointsBetweenFullFillups) {
    fill(kFour);
    SharedFuelChartPoints points;
    calculateAverages(grid, 0, points);
    EXPECT_EQ(averagesByOdometer(), (QStringList{"", "7.0", "", "5.6"}));
    // Cost per distance 52.5 / 500 and, with the partial fill-up's price,
    // (30 + 45) / 900; distance per quantity 500 / 35 and 900 / 50.
    ASSERT_EQ(points->costPerDistance.size(), 2u);
    EXPECT_DOUBLE_EQ(points->costPerDistance[0].value, 0.105);
    EXPECT_DOUBLE_EQ(points->costPerDistance[1].value, 75.0 / 900);
    EXPECT_EQ(points->costPerDistance[1].label, "20.04.2024");
    ASSERT_EQ(points->distancePerQuantity.size(), 2u);
    EXPECT_DOUBLE_EQ(points->distancePerQuantity[1].value, 18.0);

    // The urban filter keeps the points of condition 0 only; the Average
    // cells are computed for every row all the same. Found in place, they
    // are left alone: the grid does not change.
    QSignalSpy changed(&grid, &GridModel::changed);
    calculateAverages(grid, 1, points);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(points->distancePerQuantity.size(), 1u);
    EXPECT_EQ(points->distancePerQuantity[0].label, "20.04.2024");
    EXPECT_EQ(averagesByOdometer(), (QStringList{"", "7.0", "", "5.6"}));
    calculateAverages(grid, -1, points); // typed text matching no item
    EXPECT_TRUE(points->distancePerQuantity.empty());
}

// Every Average reads as the number formats write the figure, with each
// method and number of decimals, for figures on a rounding tie (1.005 to two
// decimals is 1.01 as it reads), next to one, and far from any.
TEST_F(FuelFigures, AveragesReadAsTheFiguresFormatted) {
    const char *quantities[] = {"1.005", "40", "35.5", "0.125", "2.675", "33.333", "12.345", "7"};
    const char *distances[] = {"100", "500", "333", "1000", "12345", "7", "100", "250"};
    std::vector<Row> rows;
    std::vector<std::pair<double, double>> amounts; // quantity, distance of each measured one
    std::vector<QByteArray> odometers;              // the rows point at their texts
    odometers.reserve(65);
    for (int i = 0; i <= 64; ++i) {
        const char *q = quantities[i % 8];
        const char *d = distances[(i / 8 + i) % 8];
        odometers.push_back(QByteArray::number(11000 + 1000 * i));
        rows.push_back({"01.03.2024", "0", odometers.back().constData(), d, q, "60", true});
        if (i > 0)
            amounts.emplace_back(QByteArray(q).toDouble(), QByteArray(d).toDouble());
    }
    fill(rows);
    for (int method : {0, 1, 2})
        for (const char *decimals : {"0", "1", "2", "3"}) {
            settingsIni().writeInteger(Key::CalcMethod, method);
            set(Key::DecimalA, decimals);
            calculateAverages(grid, 0);
            const QStringList got = averagesByOdometer();
            for (size_t i = 0; i < amounts.size(); ++i) {
                const auto [q, d] = amounts[i];
                const double v = method == 0 ? q / (d / 100.0) : method == 1 ? d / q : q / d;
                EXPECT_EQ(got[qsizetype(i) + 1],
                          formatSettings().formatFixed(v, QString(decimals).toInt()))
                    << "method " << method << ", " << decimals << " decimals, " << q << " over "
                    << d;
            }
        }
}

TEST_F(FuelFigures, AReversedOrShuffledGridWalksInOdometerOrder) {
    // The user sorted by odometer, newest first: the first refuelling is
    // still the one with the lowest odometer, and each fill is charged to
    // its own interval.
    fill({kFour[3], kFour[1], kFour[2], kFour[0]});
    grid.sortByColumn(FuelCol::Odometer, false);
    SharedFuelChartPoints points;
    calculateAverages(grid, 0, points);
    EXPECT_EQ(averagesByOdometer(), (QStringList{"", "7.0", "", "5.6"}));
    EXPECT_EQ(grid.cell(0, FuelCol::Odometer), "11400"); // the user's sort stays
    EXPECT_EQ(grid.cell(0, FuelCol::Average), "5.6");

    set(Key::SetFirstFuelDistanceZero, "1");
    ASSERT_TRUE(updateFuelFooters(ws));
    EXPECT_EQ(ws.summary.FuelConsumption, "6.1"); // leaves out 40 of the lowest odometer
}

TEST_F(FuelFigures, OneChangeSignalForTheWholeAverageColumn) {
    fill(kFour);
    ws.setChanged(false);
    QSignalSpy changes(&grid, &GridModel::changed);
    SharedFuelChartPoints points;
    calculateAverages(grid, 0, points);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(ws.changed());
}

TEST_F(FuelFigures, FootersByMethodAndFirstRefuelling) {
    fill(kFour);
    struct Case {
        const char *method, *firstZero;
        const char *consumption, *cost;
    } cases[] = {
        {"0", "0", "8.9 litre/100km", "0.1 EUR / km"}, // 125 / 14; 187.5 / 1400
        {"0", "1", "6.1 litre/100km", "0.1 EUR / km"}, // (125 - 40) / 14; 127.5 / 1400
        {"1", "0", "11.2 mile/gal", "0.1 EUR / km"},   // 1400 / 125, units absent
        {"2", "0", "0.1 litre/km", "0.1 EUR / km"},
    };
    for (const Case &c : cases) {
        set(Key::CalcMethod, c.method);
        set(Key::SetFirstFuelDistanceZero, c.firstZero);
        const auto captions = updateFuelFooters(ws);
        ASSERT_TRUE(captions);
        EXPECT_EQ(captions->fuelaverage, c.consumption) << c.method << c.firstZero;
        EXPECT_EQ(captions->fuelcost, c.cost);
    }
    set(Key::CalcMethod, "0");
    set(Key::SetFirstFuelDistanceZero, "1");
    set(Key::DecimalC, "3");
    set(Key::Currency, "HUF");
    set(Key::Distance, "mi");
    const auto captions = updateFuelFooters(ws);
    EXPECT_EQ(captions->fuelcost, "0.091 HUF / mi"); // (187.5 - 60) / 1400
    EXPECT_EQ(ws.summary.FuelCost, "0.091");
    EXPECT_EQ(ws.summary.FuelConsumption, "6.1");
    EXPECT_DOUBLE_EQ(ws.averageConsumption, 85.0 / 14.0);
    EXPECT_DOUBLE_EQ(ws.averageConsumptionRounded, 6.1);
    EXPECT_TRUE(ws.needUpload());

    // A first refuelling with empty amounts takes nothing off the footers.
    grid.setCell(0, FuelCol::Quantity, "");
    grid.setCell(0, FuelCol::TotalPrice, "");
    EXPECT_EQ(updateFuelFooters(ws)->fuelcost, "0.091 HUF / mi"); // 127.5 / 1400
}

// A first refuelling typed with the distance before it: with its distance
// zero it only fills the tank, so the overall figures measure from its
// odometer, as the row's own Average does; without, from its last odometer.
TEST_F(FuelFigures, TheFirstRefuellingOnlyFillsTheTank) {
    fill({{"02.03.2024", "50700", "51400", "700", "44", "66", true},
          {"01.03.2024", "50000", "50700", "0", "40", "62", true}});
    set(Key::DecimalC, "3");
    struct Case {
        const char *firstZero, *consumption, *cost;
        double average;
    } cases[] = {
        {"1", "6.3 litre/100km", "0.094 EUR / km", 44.0 / 7.0},  // 44 / 7; 66 / 700
        {"0", "6.0 litre/100km", "0.091 EUR / km", 84.0 / 14.0}, // 84 / 14; 128 / 1400
    };
    for (const Case &c : cases) {
        set(Key::SetFirstFuelDistanceZero, c.firstZero);
        const auto captions = updateFuelFooters(ws);
        ASSERT_TRUE(captions);
        EXPECT_EQ(captions->fuelaverage, c.consumption) << c.firstZero;
        EXPECT_EQ(captions->fuelcost, c.cost) << c.firstZero;
        EXPECT_DOUBLE_EQ(ws.averageConsumption, c.average) << c.firstZero;
    }
    set(Key::SetFirstFuelDistanceZero, "1");
    updateFuelFooters(ws);
    calculateAverages(grid, 0);
    EXPECT_EQ(averagesByOdometer(), (QStringList{"", "6.3"})); // the row's own Average agrees
    EXPECT_EQ(ws.summary.FuelConsumption, "6.3");
    EXPECT_DOUBLE_EQ(ws.averageConsumptionRounded, 6.3);
}

TEST_F(FuelFigures, NotComputableGivesNa) {
    ws.averageConsumption = 7;
    fill({{"01.03.2024", "10000", "10000", "0", "40", "60", true}});
    auto captions = updateFuelFooters(ws);
    EXPECT_EQ(captions->fuelaverage, "n/a");
    EXPECT_EQ(captions->fuelcost, "n/a");
    EXPECT_EQ(ws.averageConsumption, 0);
    EXPECT_EQ(ws.summary.FuelConsumption, "0");

    // Method 1 with the first quantity left out divides by 0; the distance
    // starts at its odometer, so there is no cost per distance either.
    fill({{"01.03.2024", "10000", "10500", "0", "40", "60", true}});
    set(Key::CalcMethod, "1");
    set(Key::SetFirstFuelDistanceZero, "1");
    captions = updateFuelFooters(ws);
    EXPECT_EQ(captions->fuelaverage, "n/a");
    EXPECT_EQ(captions->fuelcost, "n/a");
    set(Key::SetFirstFuelDistanceZero, "0");
    EXPECT_EQ(updateFuelFooters(ws)->fuelcost, "0.1 EUR / km"); // 60 / 500
    set(Key::SetFirstFuelDistanceZero, "1");

    // The last refuelling deleted: nothing lingers for the readers.
    ws.averageConsumption = 7;
    ws.averageConsumptionRounded = 7;
    grid.deleteRow(0);
    captions = updateFuelFooters(ws);
    EXPECT_EQ(captions->fuelaverage, "n/a");
    EXPECT_EQ(ws.averageConsumption, 0);
    EXPECT_EQ(ws.averageConsumptionRounded, 0);
    EXPECT_EQ(ws.summary.FuelCost, "0");
    auto points = std::make_shared<const FuelChartPoints>(FuelChartPoints{{{1, "x"}}, {}});
    calculateAverages(grid, 0, points);
    EXPECT_TRUE(points->costPerDistance.empty());

    // No vehicle open (after New): the captions stay as New left them.
    ws.setFuelFilePath({});
    EXPECT_FALSE(updateFuelFooters(ws));
}

TEST_F(FuelFigures, BadCellsRaiseTheErrorAndChangeNothing) {
    struct Case {
        const char *what;
        std::function<void()> spoil;
        const char *className;
    } cases[] = {
        {"quantity", [&] { grid.setCell(2, FuelCol::Quantity, "abc"); }, "EConvertError"},
        {"overflow",
         [&] {
             grid.setCell(1, FuelCol::TotalPrice, "1e308");
             grid.setCell(2, FuelCol::TotalPrice, "1e308");
         },
         "EOverflow"},
        {"decimals", [&] { set(Key::DecimalA, "abc"); }, "EConvertError"},
    };
    for (const Case &c : cases) {
        fill(kFour);
        set(Key::DecimalA, "1");
        ASSERT_TRUE(updateFuelFooters(ws));
        const VehicleSummaryValues before = ws.summary;
        c.spoil();
        try {
            updateFuelFooters(ws);
            ADD_FAILURE() << c.what;
        } catch (const FqException &e) {
            EXPECT_EQ(e.className(), c.className) << c.what;
            if (QLatin1String(c.what) == "quantity") { // the footer's cell, found by its text
                EXPECT_EQ(e.message(), "'abc' is not a valid floating point value "
                                       "(NextGrid1, row 3, Quantity)");
            }
        }
        EXPECT_EQ(ws.summary.FuelConsumption, before.FuelConsumption) << c.what;
        EXPECT_EQ(ws.summary.FuelCost, before.FuelCost) << c.what;
    }
    // A negative count of decimals writes none.
    fill(kFour);
    set(Key::SetFirstFuelDistanceZero, "0");
    set(Key::DecimalA, "-3");
    EXPECT_EQ(updateFuelFooters(ws)->fuelaverage, "9 litre/100km");
}

TEST_F(FuelFigures, AZeroIntervalStopsTheAveragesThere) {
    fill(kFour);
    SharedFuelChartPoints points;
    calculateAverages(grid, 0, points);
    // A second full fill-up at the same odometer: 0 distance, 0 quantity.
    grid.setCell(1, FuelCol::Distance, "0");
    grid.setCell(1, FuelCol::Quantity, "0");
    grid.setCell(3, FuelCol::Average, "old");
    try {
        calculateAverages(grid, 0, points);
        ADD_FAILURE();
    } catch (const EInvalidOp &e) {
        EXPECT_EQ(e.message(), "Invalid floating point operation");
    }
    EXPECT_EQ(averagesByOdometer(), (QStringList{"", "7.0", "", "old"})); // the rest as they were
    EXPECT_TRUE(points->costPerDistance.empty());

    // Quantity left but no distance: a division by zero.
    grid.setCell(1, FuelCol::Quantity, "35");
    EXPECT_THROW(calculateAverages(grid, 0, points), EZeroDivide);
    // A condition that is no number only matters under a filter.
    fill(kFour);
    grid.setCell(1, FuelCol::DrivingCondition, "x");
    EXPECT_NO_THROW(calculateAverages(grid, 0, points));
    EXPECT_THROW(calculateAverages(grid, 2, points), EConvertError);
}

TEST_F(FuelFigures, AnAmountThatIsNoNumberStopsTheAveragesAtItsRow) {
    // The averages walked up to the bad cell are written, the rest stay, and
    // the error names the cell's text and place, whichever amount it is.
    struct Case {
        int row, col;
        const char *text;
        const char *average1; // the measured refuellings' Averages after the failure
        size_t distancePoints;
        const char *place;
    } cases[] = {
        // a partial fill-up's quantity
        {2, FuelCol::Quantity, "abc", "7.0", 1, "NextGrid1, row 3, Quantity"},
        // its price, kept for the next full one
        {2, FuelCol::TotalPrice, "?", "7.0", 1, "NextGrid1, row 3, Total Price"},
        // a full one's distance
        {3, FuelCol::Distance, "x1", "7.0", 1, "NextGrid1, row 4, Distance"},
        // read after its Average, for the chart
        {1, FuelCol::TotalPrice, "12a", "7.0", 0, "NextGrid1, row 2, Total Price"},
        {1, FuelCol::Quantity, " ", "", 0, "NextGrid1, row 2, Quantity"},
    };
    for (const Case &c : cases) {
        fill(kFour);
        grid.setCell(3, FuelCol::Average, "old");
        grid.setCell(c.row, c.col, c.text);
        SharedFuelChartPoints points;
        try {
            calculateAverages(grid, 0, points);
            ADD_FAILURE() << c.text;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value (%2)")
                                       .arg(c.text, c.place));
        }
        EXPECT_EQ(averagesByOdometer(), (QStringList{"", c.average1, "", "old"})) << c.text;
        EXPECT_EQ(points->distancePerQuantity.size(), c.distancePoints) << c.text;
        // Mended, the walk goes through.
        grid.setCell(c.row, c.col, kFourCell(c.row, c.col));
        calculateAverages(grid, 0, points);
        EXPECT_EQ(averagesByOdometer(), (QStringList{"", "7.0", "", "5.6"})) << c.text;
    }
}

TEST_F(FuelFigures, RealTimeCheck) {
    struct Case {
        const char *unitPrice, *total, *distance;
        double offset;
        FuelCheck expected;
    } cases[] = {
        {"1.50", "63.00", "400", 1.0, FuelCheck::Fine},          // 60 within 59.85 .. 66.15
        {"1.50", "64.00", "400", 1.0, FuelCheck::PriceMismatch}, // 60 < 60.8
        {"1.50", "63.00", "390", 1.0, FuelCheck::DistanceMismatch},
        {"1.50", "64.00", "390", 1.0, FuelCheck::DistanceMismatch}, // red wins
        {"1.50", "63.00", "390", 1.02, FuelCheck::Fine},
        {"x", "63.00", "390", 1.0, FuelCheck::Fine}, // cannot be judged
    };
    for (const Case &c : cases) {
        fill({{"01.03.2024", "11000", "11400", c.distance, "40", c.total, true}});
        grid.setCell(0, FuelCol::UnitPrice, c.unitPrice);
        EXPECT_EQ(fuelCheck(grid, 0, c.offset, false), c.expected)
            << c.total << c.distance << c.offset;
    }
    // The first refuelling's distance of 0 is the setting's doing, not a
    // mismatch; any other distance of it, or a 0 elsewhere, still is.
    struct First {
        const char *distance;
        int row;
        bool firstZero;
        FuelCheck expected;
    } firsts[] = {
        {"0", 1, true, FuelCheck::Fine},
        {"0", 1, false, FuelCheck::DistanceMismatch},
        {"600", 1, true, FuelCheck::DistanceMismatch},
        {"0", 0, true, FuelCheck::DistanceMismatch}, // the second refuelling
    };
    for (const First &f : firsts) {
        fill({{"02.03.2024", "50700", "51400", "700", "44", "66", true},
              {"01.03.2024", "50000", "50700", "700", "40", "60", true}});
        grid.setCell(f.row, FuelCol::Distance, f.distance);
        for (int row : {0, 1})
            grid.setCell(row, FuelCol::UnitPrice, "1.5");
        EXPECT_EQ(fuelCheck(grid, f.row, 1.0, f.firstZero), f.expected)
            << f.distance << " in row " << f.row << (f.firstZero ? ", first zero" : "");
    }
    // A fractional odometer, its distance written as the dialog writes it,
    // and as it wrote it before: the binary difference.
    fill({{"01.03.2024", "10000.1", "10500.3", "", "40", "60", true}});
    grid.setCell(0, FuelCol::UnitPrice, "1.5");
    for (const QString &written :
         {QStringLiteral("500.2"),
          formatSettings().formatNumber(10500.3 - 10000.1)}) {
        grid.setCell(0, FuelCol::Distance, written);
        EXPECT_EQ(fuelCheck(grid, 0, 1.0, false), FuelCheck::Fine) << written.toStdString();
    }
}

TEST_F(FuelFigures, SameDayCount) {
    fill(kFour);
    grid.setCell(2, FuelCol::Date, "15.03.2024 18:30:00");
    EXPECT_EQ(sameDayCount(grid, QDate(2024, 3, 15)), 2);
    EXPECT_EQ(sameDayCount(grid, QDate(2024, 4, 20)), 1);
    EXPECT_EQ(sameDayCount(grid, QDate()), 0);
    grid.setCell(3, FuelCol::Date, "soon");
    EXPECT_THROW(sameDayCount(grid, QDate(2024, 3, 15)), EConvertError);

    // Counted afresh (the formats read anew): blanks around a date are no
    // part of it, and a date that does not read is still the error.
    formatSettings().setTimeAMString(formatSettings().timeAMString());
    try {
        sameDayCount(grid, QDate(2024, 3, 15));
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), "'soon' is not a valid date");
    }
    grid.setCell(3, FuelCol::Date, " 15.03.2024 ");
    grid.setCell(0, FuelCol::Date, "");
    formatSettings().setTimeAMString(formatSettings().timeAMString());
    EXPECT_EQ(sameDayCount(grid, QDate(2024, 3, 15)), 3);
    EXPECT_EQ(sameDayCount(grid, QDate(2024, 3, 1)), 0);
}
