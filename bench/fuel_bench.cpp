// The fuel figures over long histories: the footer, average and same-day
// steps should grow linearly with the refuellings, and adding one refuelling
// to 100,000 (row built and written, steps run) should take well under
// 100 ms.
#include "benchdata.h"
#include "corebench.h"
#include "modules/fuel/fuelfigures.h"
#include "modules/fuel/fuelrecord.h"
#include "reports/reminders.h"
#include "reports/totals.h"
#include "vehicle/workspace.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/platform.h"

namespace {

struct Vehicle {
    Workspace ws;
    GridModel &fuel = ws.grid(Module::Fuel);
    ReminderState reminders;
    explicit Vehicle(int rows) {
        fillFuelHistory(fuel, rows);
        ws.setFuelFilePath(QStringLiteral("/nowhere/Golf.fqf"));
        ws.fuelEntryDate = QDate(2001, 1, 1);
        recompute(); // as after an open: the Average cells hold their figures
    }
    void recompute() {
        updateFuelFooters(ws);
        SharedFuelChartPoints points;
        calculateAverages(fuel, 0, points);
        ws.fuelEntrySameDayCount = sameDayCount(fuel, ws.fuelEntryDate);
        // The report steps of the chain.
        Unreadable u;
        benchmark::DoNotOptimize(summaryupdate(ws, u));
        benchmark::DoNotOptimize(Makestat(ws, reminders, QDate(2024, 6, 1), u));
        benchmark::DoNotOptimize(Calcpaymentcost(ws, u));
        benchmark::DoNotOptimize(Calcpartcost(ws, u));
        benchmark::DoNotOptimize(points);
    }
};

void BM_FuelSteps(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    for (auto _ : state)
        v.recompute();
    state.counters["ns_per_row"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// Each step on its own, to see where the time goes.
void BM_FooterStep(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    for (auto _ : state)
        updateFuelFooters(v.ws);
}
void BM_AverageStep(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    SharedFuelChartPoints points;
    for (auto _ : state)
        calculateAverages(v.fuel, 0, points);
}
void BM_SameDayCount(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sameDayCount(v.fuel, v.ws.fuelEntryDate));
}

void BM_AddOneRefuelling(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    for (auto _ : state) {
        writeFuelRow(v.fuel, fuelRowCells(v.fuel, oneMoreRefuelling(v.ws), -1), -1);
        v.recompute();
        state.PauseTiming();
        v.fuel.deleteRow(v.fuel.rows() - 1);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_FuelSteps)
    ->Apply([](benchmark::internal::Benchmark *b) {
        addSizes(b, {10000, 100000, 1000000}, 1000);
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FooterStep)->Apply(fuelHistorySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageStep)->Apply(fuelHistorySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameDayCount)->Apply(fuelHistorySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddOneRefuelling)->Apply(fuelHistorySize)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
