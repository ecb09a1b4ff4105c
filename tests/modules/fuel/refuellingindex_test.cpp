// One change, one recompute: random adds, edits and deletes on a long
// history give, after each, what a recompute of every row from scratch
// gives, under each consumption method, both first-distance settings and a
// change of the number and date formats half-way, and cells that do not
// read for a step. The chart points meet
// every state they can be in: not made yet while the averages keep up,
// asked for before the averages ran again, held by a caller across runs,
// and let go.
#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "modules/fuel/fuelfigures.h"
#include "modules/fuel/fuelrecord.h"
#include "testsupport.h"
#include "vehicle/fuelcolumns.h"
#include "vehicle/workspace.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace {

struct Figures {
    QStringList cells;    // every cell but the Averages, row by row
    QStringList averages; // the Average column
    QStringList points;
    QString error, sameDay, captions, first;
};

QString pointsText(const std::vector<FuelChartPoint> &v) {
    QStringList out;
    for (const FuelChartPoint &p : v)
        out << QString::number(p.value, 'g', 17) + u'@' + p.label;
    return out.join(u';');
}

QStringList pointsTexts(const SharedFuelChartPoints &points) {
    return {pointsText(points->costPerDistance), pointsText(points->distancePerQuantity)};
}

// The fuel chain's figures over `ws`, as FuelCommands computes them, with
// the chart points when `withPoints`. With `shown`, the points stay held
// there after the run.
Figures chain(Workspace &ws, int filter, const QDate &day, bool withPoints = true,
              SharedFuelChartPoints *shown = nullptr) {
    GridModel &grid = ws.grid(Module::Fuel);
    Figures f;
    f.error = thrown([&] {
        const auto c = updateFuelFooters(ws);
        f.captions = c ? c->fuelaverage + u'|' + c->fuelcost : QString();
    });
    SharedFuelChartPoints points;
    if (withPoints)
        f.error += thrown([&] { calculateAverages(grid, filter, points); });
    else
        f.error += thrown([&] { calculateAverages(grid, filter); });
    if (points)
        f.points = pointsTexts(points);
    if (shown)
        *shown = points;
    f.error += thrown([&] { f.sameDay = QString::number(sameDayCount(grid, day)); });
    f.first = QString::number(firstRefuelling(grid));
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c)
            (c == FuelCol::Average ? f.averages : f.cells) << grid.cell(r, c);
    for (int c : {FuelCol::Odometer, FuelCol::LastOdometer, FuelCol::Quantity, FuelCol::TotalPrice})
        f.cells << grid.footerText(c);
    return f;
}

// The same history loaded afresh, Average cells empty, and recomputed whole.
Figures fromScratch(Workspace &ref, const GridModel &grid, int filter, const QDate &day) {
    GridModel &copy = ref.grid(Module::Fuel);
    {
        GridRowBuilder b(copy);
        std::vector<QString> cells(FuelCol::Count);
        std::vector<QStringView> views(FuelCol::Count);
        for (int r = 0; r < grid.rows(); ++r) {
            for (int c = 0; c < FuelCol::Count; ++c) {
                cells[size_t(c)] = c == FuelCol::Average ? QString() : grid.cell(r, c);
                views[size_t(c)] = cells[size_t(c)];
            }
            b.appendRow(views.data(), FuelCol::Count);
        }
    }
    return chain(ref, filter, day);
}

class OneChangeOneRecompute : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    TempProgramFolder folder;
    DottedDateFormats formats;
    Workspace ws, ref;
    GridModel &grid = ws.grid(Module::Fuel);
    std::mt19937 random{20240315};

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // A refuelling as the dialog would take it; whole numbers only, so that
    // they read under either decimal separator.
    FuelEntry entry(int odometer) {
        FuelEntry e;
        e.date = QDate(2020, uniform(1, 12), uniform(1, 12));
        e.odometer = QString::number(odometer);
        e.lastOdometer = QString::number(odometer - uniform(100, 700));
        e.quantity = QString::number(uniform(5, 60));
        e.unitPrice = QStringLiteral("2");
        e.totalPrice = QString::number(uniform(10, 120));
        e.fullFillup = uniform(0, 3) != 0;
        e.drivingCondition = uniform(0, 2);
        return e;
    }
    int maxOdometer() const {
        return grid.rows() ? int(grid.footerValue(FuelCol::Odometer)) : 10000;
    }
    void add(int odometer) { writeFuelRow(grid, fuelRowCells(grid, entry(odometer), -1), -1); }

    // Cells that do not read, dates with blanks around them, or a long run
    // of refuellings whose fill-up marks change one by one; undone by the
    // next step.
    std::vector<std::tuple<int, int, QString>> spoiled;
    void spoil() {
        auto set = [&](int row, int col, const QString &text) {
            spoiled.emplace_back(row, col, grid.cell(row, col));
            grid.setCell(row, col, text);
        };
        const int row = uniform(0, grid.rows() - 1);
        switch (uniform(0, 4)) {
        case 0:
            set(row, uniform(0, 1) ? FuelCol::Quantity : FuelCol::Distance, QStringLiteral("x"));
            break;
        case 1:
            set(row, FuelCol::TotalPrice, QStringLiteral("?"));
            break;
        case 2:
            set(row, FuelCol::Odometer, uniform(0, 1) ? QStringLiteral("km") : QString());
            break;
        case 3:
            set(row, FuelCol::Date,
                uniform(0, 1) ? QStringLiteral("soon") : u' ' + grid.cell(row, FuelCol::Date));
            break;
        default:
            // More than a quarter of the refuellings in one stretch.
            for (int r = row / 2; r < row / 2 + grid.rows() / 3; ++r)
                set(r, FuelCol::FullFillup, QStringLiteral("False"));
        }
    }
};

TEST_P(OneChangeOneRecompute, EqualsAFullRecomputeAfterEveryChange) {
    const auto [method, zero] = GetParam();
    settingsIni().writeInteger(Key::CalcMethod, method);
    settingsIni().writeBool(Key::SetFirstFuelDistanceZero, zero);
    settingsIni().writeString(Key::DecimalA, QStringLiteral("2"));
    for (const SettingKey *k : {&Key::DecimalQ, &Key::DecimalU, &Key::DecimalT})
        settingsIni().writeString(*k, QStringLiteral("0"));
    ws.setFuelFilePath(folder.file(QStringLiteral("Golf.fqf")));
    ref.setFuelFilePath(folder.file(QStringLiteral("Ref.fqf")));
    const int filter = zero ? 0 : 2;
    for (int i = 0; i < 2000; ++i)
        add(maxOdometer() + uniform(100, 700));
    const QDate day(2020, 3, 4);
    chain(ws, filter, day);

    SharedFuelChartPoints shown; // held across some runs, as a caller may hold them
    for (int step = 0; step < 160; ++step) {
        // In turns of ten steps: every kept figure dropped, as after an open
        // or a settings change; three steps without the points; points asked
        // for before the averages ran; held across two runs; let go.
        const int turn = step % 10;
        if (turn == 0)
            formatSettings().setTimeAMString(formatSettings().timeAMString());
        if (step == 80) {
            // Numbers and dates read anew: a comma for decimals, months first.
            ASSERT_TRUE(formatSettings().setDecimalSeparator(u',').isEmpty());
            ASSERT_TRUE(
                formatSettings().setShortDateFormat(QStringLiteral("mm.dd.yyyy")).isEmpty());
        }
        // A spoiled cell of the step before is mended first.
        for (const auto &[row, col, text] : spoiled)
            grid.setCell(row, col, text);
        spoiled.clear();
        const int kind = uniform(0, 10);
        QString what;
        if (kind == 10) {
            spoil();
            what = QStringLiteral("spoiled");
        } else if (kind < 4) {
            what = QStringLiteral("add at the end");
            add(maxOdometer() + uniform(100, 700));
        } else if (kind < 5) {
            // Between others, or on an odometer already there.
            what = QStringLiteral("add between");
            const int row = uniform(0, grid.rows() - 1);
            add(int(grid.number(row, FuelCol::Odometer)) + uniform(0, 1) * 50);
        } else if (kind < 8) {
            const int row = uniform(0, grid.rows() - 1);
            what = QStringLiteral("edit row %1").arg(row);
            FuelEntry e = fuelEntryFromRow(grid, row);
            FuelEntry fresh = entry(int(grid.number(row, FuelCol::Odometer)) + uniform(-300, 300));
            switch (uniform(0, 3)) {
            case 0:
                e.fullFillup = !e.fullFillup;
                break;
            case 1:
                e.odometer = fresh.odometer;
                e.lastOdometer = fresh.lastOdometer;
                break;
            case 2:
                e.quantity = fresh.quantity;
                e.totalPrice = fresh.totalPrice;
                break;
            default:
                e.date = fresh.date;
                e.drivingCondition = fresh.drivingCondition;
            }
            writeFuelRow(grid, fuelRowCells(grid, e, row), row);
        } else {
            const int row = uniform(0, grid.rows() - 1);
            what = QStringLiteral("delete row %1").arg(row);
            grid.deleteRow(row);
        }
        const SharedFuelChartPoints early = turn == 3 ? fuelChartPoints(grid, filter) : nullptr;
        const SharedFuelChartPoints held = shown;
        const QStringList heldPoints = held ? pointsTexts(held) : QStringList();
        if (turn == 7)
            shown.reset();
        const bool withPoints = turn >= 3;
        const Figures got =
            chain(ws, filter, day, withPoints, turn == 4 || turn == 5 ? &shown : nullptr);
        const Figures want = fromScratch(ref, grid, filter, day);
        ASSERT_EQ(got.error, want.error) << "step " << step << ": " << qPrintable(what);
        if (early) {
            ASSERT_EQ(pointsTexts(early), want.points) << "step " << step << ": asked early";
        }
        if (withPoints) {
            ASSERT_EQ(got.points, want.points) << "step " << step << ": " << qPrintable(what);
        }
        if (held) {
            ASSERT_EQ(pointsTexts(held), heldPoints) << "step " << step << ": held points changed";
        }
        ASSERT_EQ(got.sameDay, want.sameDay) << "step " << step << ": " << qPrintable(what);
        ASSERT_EQ(got.captions, want.captions) << "step " << step << ": " << qPrintable(what);
        ASSERT_EQ(got.first, want.first) << "step " << step << ": " << qPrintable(what);
        ASSERT_EQ(got.cells, want.cells) << "step " << step << ": " << qPrintable(what);
        // A walk stopped by a bad cell leaves the Averages after it as they
        // were, and a recompute from scratch starts without them.
        if (want.error.isEmpty()) {
            ASSERT_EQ(got.averages, want.averages) << "step " << step << ": " << qPrintable(what);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachMethod, OneChangeOneRecompute,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()));

} // namespace
