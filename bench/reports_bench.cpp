// The reminder scans, the maintenance statistics, the totals and the due
// list over a long history: every step should grow linearly with the rows
// (n refuellings and n/10 rows in each other grid).
#include "benchdata.h"
#include "corebench.h"
#include "reports/indicators.h"
#include "reports/reminders.h"
#include "reports/totals.h"
#include "vehicle/workspace.h"

#include <benchmark/benchmark.h>

namespace {

const QDate today(2024, 6, 1);

// Fixed date, so every run checks reminders and due items against the same day.
struct Vehicle {
    Workspace ws;
    ReminderState state;
    // Filled once per benchmark, outside the timed loop: for example, a range of 10000 gives 10000
    // refuellings and 1000 rows in each of the five other grids.
    explicit Vehicle(int rows) {
        fillFuelHistory(ws.grid(Module::Fuel), rows);
        for (Module m : {Module::Maintenance, Module::Payments, Module::Parts, Module::Events,
                         Module::Drivers})
            fillRowsByKind(ws.grid(m), rows / 10);
    }
};

void setCounters(benchmark::State &state) {
    // The counter's value is the row count; the iteration-invariant rate multiplies it by the
    // iterations and divides by the time, and the inversion turns that into time per row.
    state.counters["ns_per_row"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_ReportSteps(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    IndicatorBars bars;
    QStringList ind;
    for (int i = 0; i < IndicatorFile::Lines; ++i)
        ind << (i < 20 ? QStringLiteral("n/a") : QStringLiteral("x"));
    ind[0] = "1000", ind[2] = "50000";
    for (auto _ : state) {
        // A new one each round, shared by every step of that round.
        Unreadable u;
        benchmark::DoNotOptimize(summaryupdate(v.ws, u));
        benchmark::DoNotOptimize(Makestat(v.ws, v.state, today, u));
        // The four scans run in this order against the same ReminderState.
        for (ReminderScan s : {ReminderScan::CheckPaymentReminder, ReminderScan::ChackPartReminder,
                               ReminderScan::CheckDriverDocDate, ReminderScan::CheckEventReminder})
            runReminderScan(s, v.ws, v.state, today, u);
        benchmark::DoNotOptimize(Calcpaymentcost(v.ws, u));
        benchmark::DoNotOptimize(Calcpartcost(v.ws, u));
        SetIndicators(bars, ind, v.ws.drivenDistance, today, u);
    }
    setCounters(state);
}

void BM_DueList(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    // Built once, so each round times only collecting the items and checking their visibility.
    const DueLimits limits{today, 30, 500, v.ws.currentOdometer()};
    for (auto _ : state) {
        const std::vector<DueItem> items = collectDueItems(v.ws);
        Unreadable u;
        int shown = 0;
        for (size_t i = 0; i < items.size(); ++i)
            shown += dueItemVisible(items[i], limits, u, int(i)) ? 1 : 0;
        benchmark::DoNotOptimize(shown);
    }
    setCounters(state);
}

} // namespace

// Both benchmarks run at the sizes addSizes sets from 10000, 100000 and 1000, reported in
// milliseconds.
BENCHMARK(BM_ReportSteps)
    ->Apply([](benchmark::internal::Benchmark *b) {
        addSizes(b, {10000, 100000}, 1000);
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueList)
    ->Apply([](benchmark::internal::Benchmark *b) {
        addSizes(b, {10000, 100000}, 1000);
    })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
