// The flexible report over long fuel grids: a run grouped by "None" with
// every category distinct (one group per row) and by "Month", and the
// operand lists of a column with 50,000 distinct texts. Time per row should
// stay about the same from 10,000 to 100,000 rows.
#include "benchdata.h"
#include "corebench.h"
#include "flexreport/flexpanel.h"
#include "flexreport/flexrun.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

#include "platform/platform.h"

namespace {
// Counts the bars a run hands over instead of drawing them, so the timing holds no drawing cost;
// clearBars sets the count back to zero.
struct CountingBars : FlexBarSink {
    size_t bars = 0;
    void clearBars() override { bars = 0; }
    void addBar(const QString &, double) override { ++bars; }
};

// The fuel grid is filled once, outside the timed loop. Each round reruns the report into the same
// data and grouped grids. The panel state takes TotalPrice as x and the given column as y, under
// the given grouping.
void runReport(benchmark::State &state, int categoryColumn, int grouping) {
    const int rows = int(state.range(0));
    GridModel fuel(fuelColumns());
    fillFuelRows(fuel, rows);
    GridModel data(flexDataColumns()), grouped(flexDataColumns());
    FlexPanelState p;
    p.replist = {QStringLiteral("Fuel"), 0};
    p.x0 = {fuel.column(FuelCol::TotalPrice).header, FuelCol::TotalPrice};
    p.y0 = {fuel.column(categoryColumn).header, categoryColumn};
    p.groupinglist = {flexGroupings().at(grouping), grouping};
    CountingBars bars;
    for (auto _ : state) {
        runFlexReport(p, &fuel, data, grouped, bars);
        benchmark::DoNotOptimize(bars.bars);
    }
    // Items are rows, so the rate per row can be compared between 10,000 and 100,000 rows; the
    // groups counter is grouped's row count after the last round.
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["groups"] = double(grouped.rows());
}

void BM_RunDistinctCategories(benchmark::State &state) {
    runReport(state, FuelCol::Odometer, GroupNone);
}
void BM_RunByMonth(benchmark::State &state) {
    runReport(state, FuelCol::Date, GroupMonth);
}

void BM_OperandLists(benchmark::State &state) {
    const int rows = int(state.range(0));
    GridModel fuel(fuelColumns());
    fillFuelRows(fuel, rows);
    std::vector<std::pair<int, QString>> texts;
    texts.reserve(rows);
    for (int r = 0; r < rows; ++r)
        texts.emplace_back(r, QStringLiteral("Station %1").arg(r % (rows / 2)));
    fuel.setColumnCells(FuelCol::Comment, texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(flexOperandTexts(fuel, FuelCol::Comment));
    state.SetItemsProcessed(state.iterations() * rows);
}

void sizes(benchmark::internal::Benchmark *b) {
    // The third argument, 1000, is the size for the smoke run.
    addSizes(b, {10000, 100000}, 1000);
}
} // namespace

BENCHMARK(BM_RunDistinctCategories)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunByMonth)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperandLists)->Apply(sizes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
