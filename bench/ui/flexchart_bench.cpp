// The flexible report with 100, 1,000 and 10,000 groups: a fuel report
// with grouping "None" over as many refuellings, each its own group, run and
// drawn as "Create report!" does (the chart 1570 x 390 pixels, value marks
// on). Time and peak heap per group, above the same run with one group,
// should stay flat (goal: the largest at most 1.5 times the smallest).
// Beside it, the chart alone, filled and painted: the labels and marks that
// fit the width are drawn whatever the number of groups, so its time per
// group falls as the groups grow; its heap per group stays flat.
#include "benchdata.h"
#include "flexreport/flexpanel.h"
#include "flexreport/ui/flexchart.h"
#include "vehicle/fuelcolumns.h"
#include "widgetbench.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <functional>
#include <map>
#include <memory>

// Every allocation of the process passes here, so that the peak of the heap
// in use over a stretch of work is known to the byte.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<long long> inUse{0}, peak{0};

void *taken(void *p) {
    if (p) {
        const long long now = inUse += (long long)malloc_usable_size(p);
        long long high = peak.load();
        while (now > high && !peak.compare_exchange_weak(high, now)) {
        }
    }
    return p;
}
void given(void *p) {
    if (p)
        inUse -= (long long)malloc_usable_size(p);
}
} // namespace

extern "C" {
void *malloc(size_t n) { return taken(__libc_malloc(n)); }
void *calloc(size_t n, size_t s) { return taken(__libc_calloc(n, s)); }
void *realloc(void *p, size_t n) {
    given(p);
    return taken(__libc_realloc(p, n));
}
void free(void *p) {
    given(p);
    __libc_free(p);
}
void *memalign(size_t a, size_t n) { return taken(__libc_memalign(a, n)); }
void *aligned_alloc(size_t a, size_t n) { return taken(__libc_memalign(a, n)); }
int posix_memalign(void **out, size_t a, size_t n) {
    void *p = taken(__libc_memalign(a, n));
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void *valloc(size_t n) { return taken(__libc_memalign(4096, n)); }
}

namespace {

struct Bars {
    QStringList labels;
    std::vector<double> values;
};

// One group per day from 2000 on, values as refuellings' totals.
Bars bars(int n) {
    Bars b;
    const QDate start(2000, 1, 1);
    for (int i = 0; i < n; ++i) {
        b.labels << start.addDays(i).toString(QStringLiteral("dd.MM.yyyy"));
        b.values.push_back(20 + (i * 7919 % 6000) / 100.0);
    }
    return b;
}

std::unique_ptr<FlexChart> chart;
FlexChart &shownChart() {
    if (!chart) {
        chart = std::make_unique<FlexChart>();
        chart->resize(1570, 390);
        chart->setLabels(true);
        chart->setLegend(true);
        chart->show();
        QApplication::processEvents();
    }
    return *chart;
}

struct Cost {
    double seconds = 1e300; // the fastest round
    long long peakBytes = 0;
};

// Times `work` and takes the peak of the heap above what was in use before.
template <typename Work>
Cost measure(Work &&work) {
    Cost cost;
    const long long before = inUse.load();
    peak = before;
    QElapsedTimer t;
    t.start();
    work();
    cost.seconds = t.nsecsElapsed() / 1e9;
    cost.peakBytes = peak.load() - before;
    return cost;
}

void emptyChart() {
    FlexChart &c = shownChart();
    c.setBars({}, {});
    c.view()->repaint();
}

using Figures = std::map<int, Cost>; // by groups
Figures runs, charts;

// Per group: above the same work with one group (the set-up, the axes, the
// bars' area), over the groups added to it.
void keep(Figures &f, int n, benchmark::State &state, const std::function<Cost()> &round) {
    Cost best;
    for (auto _ : state) {
        const Cost c = round();
        best.seconds = std::min(best.seconds, c.seconds);
        best.peakBytes = std::max(best.peakBytes, c.peakBytes);
        state.SetIterationTime(c.seconds);
    }
    f[n] = best;
    if (n > 1 && f.count(1)) {
        state.counters["us_per_group"] = (best.seconds - f[1].seconds) * 1e6 / (n - 1);
        state.counters["peak_B_per_group"] = double(best.peakBytes - f[1].peakBytes) / (n - 1);
    }
}

// "Create report!" over n refuellings, one group each: the run into its
// grids and the chart, which then paints.
void BM_RunAndDraw(benchmark::State &state) {
    const int n = int(state.range(0));
    GridModel fuel(fuelColumns());
    fillFuelRows(fuel, n);
    GridModel data(flexDataColumns()), grouped(flexDataColumns());
    FlexPanelState p;
    p.replist = {QStringLiteral("Fuel"), 0};
    p.x0 = {fuel.column(FuelCol::TotalPrice).header, FuelCol::TotalPrice};
    p.y0 = {fuel.column(FuelCol::Odometer).header, FuelCol::Odometer};
    p.groupinglist = {flexGroupings().at(GroupNone), GroupNone};
    keep(runs, n, state, [&] {
        emptyChart();
        data.clearRows();
        grouped.clearRows();
        return measure([&] {
            {
                FlexChartSink bars(shownChart());
                runFlexReport(p, &fuel, data, grouped, bars);
            }
            shownChart().view()->repaint();
        });
    });
    if (grouped.rows() != n)
        state.SkipWithError("not one group per refuelling");
}

// The chart alone: filled with n bars and painted, from the empty chart.
void BM_ChartAlone(benchmark::State &state) {
    const int n = int(state.range(0));
    const Bars b = bars(n);
    keep(charts, n, state, [&] {
        emptyChart();
        return measure([&] {
            shownChart().setBars(b.labels, b.values);
            shownChart().view()->repaint();
        });
    });
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(1); // taken off the others
    addSizes(b, {100, 1000, 10000});
}

void table(const char *title, const Figures &f, bool goal) {
    if (f.size() < 4 || !f.count(1))
        return;
    const Cost base = f.at(1);
    std::printf("\n%s\n%8s %12s %16s\n", title, "groups", "us/group", "peak B/group");
    double tLow = 1e300, tHigh = 0, mLow = 1e300, mHigh = 0;
    for (const auto &[n, c] : f) {
        if (n <= 1)
            continue;
        const double t = (c.seconds - base.seconds) * 1e6 / (n - 1);
        const double m = double(c.peakBytes - base.peakBytes) / (n - 1);
        std::printf("%8d %12.3f %16.1f\n", n, t, m);
        tLow = std::min(tLow, t);
        tHigh = std::max(tHigh, t);
        mLow = std::min(mLow, m);
        mHigh = std::max(mHigh, m);
    }
    std::printf("largest / smallest: time %.2f, peak %.2f%s\n", tHigh / tLow, mHigh / mLow,
                goal ? " (goal: at most 1.5 each)" : "");
}

void report() {
    table("\"Create report!\", one group per refuelling, above one group:", runs, true);
    table("The chart alone, filled and painted, above one group:", charts, false);
}

} // namespace

BENCHMARK(BM_RunAndDraw)->ArgName("groups")->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartAlone)
    ->ArgName("groups")
    ->Apply(sizes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        report();
        chart.reset();
    });
}
