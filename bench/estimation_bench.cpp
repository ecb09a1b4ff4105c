// Showing the date and odometer estimation walks every refuelling for the
// first and last full fill-up: time should grow linearly with the rows and
// stay well under 100 ms at 100,000 of them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "benchdata.h"
#include "corebench.h"
#include "modules/calculators/calculators.h"
#include "vehicle/fuelcolumns.h"

namespace {
void BM_EstimationShow(benchmark::State &state) {
    GridModel fuel(fuelColumns());
    fillFuelHistory(fuel, int(state.range(0)));
    calc::EstimationFields f;
    for (auto _ : state) {
        calc::estimationShow(f, fuel, QDate(2026, 1, 1));
        benchmark::DoNotOptimize(f.averageedt);
    }
    state.SetComplexityN(state.range(0));
}
void sizes(benchmark::internal::Benchmark *b) {
    addSizes(b, {10000, 100000});
}

BENCHMARK(BM_EstimationShow)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
