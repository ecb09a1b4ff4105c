// The flexible report's chart filled with 100, 1,000 and 10,000 groups (a
// fuel report by date with grouping "None" makes one group per refuelling)
// and painted at 1570 x 390 pixels, value marks on. Time and peak heap per
// group, above those of the empty chart, should stay flat (goal: the
// largest at most 1.5 times the smallest).
#include "flexreport/ui/flexchart.h"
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

// One fill and paint as the report run ends: from the empty chart.
Cost fillAndPaint(const Bars &b) {
    FlexChart &c = shownChart();
    c.setBars({}, {});
    c.flat()->repaint();
    Cost cost;
    const long long before = inUse.load();
    peak = before;
    QElapsedTimer t;
    t.start();
    c.setBars(b.labels, b.values);
    c.flat()->repaint();
    cost.seconds = t.nsecsElapsed() / 1e9;
    cost.peakBytes = peak.load() - before;
    return cost;
}

std::map<int, Cost> measured; // by groups; 0 is the empty chart

void BM_FillAndPaint(benchmark::State &state) {
    const int n = int(state.range(0));
    const Bars b = bars(n);
    Cost best;
    for (auto _ : state) {
        const Cost c = fillAndPaint(b);
        best.seconds = std::min(best.seconds, c.seconds);
        best.peakBytes = std::max(best.peakBytes, c.peakBytes);
        state.SetIterationTime(c.seconds);
    }
    measured[n] = best;
    if (n > 0 && measured.count(0)) {
        const Cost &empty = measured[0];
        state.counters["us_per_group"] = (best.seconds - empty.seconds) * 1e6 / n;
        state.counters["peak_B_per_group"] = double(best.peakBytes - empty.peakBytes) / n;
    }
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(0); // the empty chart, taken off the others
    addSizes(b, {100, 1000, 10000});
}

void report() {
    if (measured.size() < 3 || !measured.count(0))
        return;
    const Cost empty = measured[0];
    std::printf("\nFlexible report chart, above the empty chart (%.3f ms, %lld B peak):\n",
                empty.seconds * 1e3, empty.peakBytes);
    std::printf("%8s %12s %16s\n", "groups", "us/group", "peak B/group");
    double tLow = 1e300, tHigh = 0, mLow = 1e300, mHigh = 0;
    for (const auto &[n, c] : measured) {
        if (n == 0)
            continue;
        const double t = (c.seconds - empty.seconds) * 1e6 / n;
        const double m = double(c.peakBytes - empty.peakBytes) / n;
        std::printf("%8d %12.3f %16.1f\n", n, t, m);
        tLow = std::min(tLow, t);
        tHigh = std::max(tHigh, t);
        mLow = std::min(mLow, m);
        mHigh = std::max(mHigh, m);
    }
    std::printf("largest / smallest: time %.2f, peak %.2f (goal: at most 1.5 each)\n",
                tHigh / tLow, mHigh / mLow);
}

} // namespace

BENCHMARK(BM_FillAndPaint)->ArgName("groups")->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        report();
        chart.reset();
    });
}
