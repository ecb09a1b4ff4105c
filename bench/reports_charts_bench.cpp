// The report charts' steps and the calendar's day list over a long history
// (n refuellings and n/10 rows in every other grid): each should grow
// linearly with the rows.
#include "benchdata.h"
#include "corebench.h"
#include "reports/calendarday.h"
#include "reports/healthindex.h"
#include "reports/reminders.h"
#include "reports/reportcharts.h"
#include "vehicle/workspace.h"

#include <benchmark/benchmark.h>

namespace {

const QDate today(2024, 6, 1);

struct Vehicle {
    Workspace ws;
    explicit Vehicle(int rows) {
        fillFuelHistory(ws.grid(Module::Fuel), rows);
        for (Module m : {Module::Maintenance, Module::Payments, Module::Parts, Module::Events,
                         Module::Trips, Module::Drivers, Module::Tyres})
            fillRowsByKind(ws.grid(m), rows / 10);
        ws.fuelEntryDate = QDate(2000, 3, 1);
    }
};

void setCounters(benchmark::State &state) {
    state.counters["ns_per_row"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark *b) {
    addSizes(b, {10000, 100000}, 1000);
    b->Unit(benchmark::kMillisecond);
}

void BM_Healthindex(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    const HealthSettings settings;
    for (auto _ : state) {
        Unreadable u;
        benchmark::DoNotOptimize(Healthindex(v.ws, today, settings, u));
    }
    setCounters(state);
}

// The points of both fuel lines under a filter, the same-day count and the pie.
void BM_MakeChart(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    for (auto _ : state) {
        Unreadable u;
        benchmark::DoNotOptimize(MakeChart(v.ws, 1, u));
    }
    setCounters(state);
}

// "Prepare Graph" with every module ticked.
void BM_PrepareGraph(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    const std::vector<Module> ticked{Module::Fuel, Module::Maintenance, Module::Payments,
                                     Module::Parts};
    for (auto _ : state) {
        Unreadable u;
        benchmark::DoNotOptimize(yearlyallcostreport(v.ws, ticked, u));
    }
    setCounters(state);
}

// A click on a day: the entries and the list filled in one load.
void BM_CalendarClick(benchmark::State &state) {
    Vehicle v(int(state.range(0)));
    const QDate day = QDate(2005, 1, 1).addDays(300);
    for (auto _ : state) {
        Unreadable u;
        const std::vector<CalendarEntry> entries =
            calendarEntries(v.ws, day, QStringLiteral("Litre"), u);
        GridRowBuilder rows(v.ws.calendarGrid());
        for (const CalendarEntry &e : entries) {
            const QStringView cells[] = {e.module, e.date, e.action};
            rows.appendRow(cells, 3);
        }
    }
    setCounters(state);
}

} // namespace

BENCHMARK(BM_Healthindex)->Apply(sizes);
BENCHMARK(BM_MakeChart)->Apply(sizes);
BENCHMARK(BM_PrepareGraph)->Apply(sizes);
BENCHMARK(BM_CalendarClick)->Apply(sizes);

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
