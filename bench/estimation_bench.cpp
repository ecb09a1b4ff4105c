// Showing the date and odometer estimation walks every refuelling for the
// first and last full fill-up: time should grow linearly with the rows and
// stay well under 100 ms at 100,000 of them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "benchsmoke.h"
#include "benchvehicle.h"
#include "modules/fuel/calculators.h"
#include "vehicle/fuelcolumns.h"

namespace {
void BM_EstimationShow(benchmark::State &state) {
    Workspace ws;
    fillVehicle(ws, int(state.range(0)) / 10);
    GridModel &fuel = ws.grid(Module::Fuel);
    for (int r = 0; r < fuel.rows(); ++r) {
        fuel.setCell(r, FuelCol::Date, formatSettings().formatDate(QDate(2000, 1, 1).addDays(r)));
        fuel.setCell(r, FuelCol::Odometer, QString::number(1000 + r * 400));
    }
    calc::EstimationFields f;
    for (auto _ : state) {
        calc::estimationShow(f, fuel, QDate(2026, 1, 1));
        benchmark::DoNotOptimize(f.averageedt);
    }
    state.SetComplexityN(state.range(0));
}
void sizes(benchmark::internal::Benchmark *b) { addSizes(b, {10000, 100000}); }

BENCHMARK(BM_EstimationShow)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    runBenchmarks(argc, argv);
    return 0;
}
