// The "Reports" page with 5,000 points in the consumption and price charts:
// filling them and painting them, value marks on and off, must stay within
// what a user takes as immediate.
#include "benchsmoke.h"
#include "reports/ui/fuelchart.h"
#include "reports/ui/reportspage.h"
#include "widgetbench.h"

#include <QApplication>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::vector<FuelChartPoint> points(int n) {
    std::vector<FuelChartPoint> p;
    p.reserve(size_t(n));
    const QDate start(2000, 1, 1);
    for (int i = 0; i < n; ++i)
        p.push_back({6 + (i * 7919 % 300) / 100.0, start.addDays(i).toString("dd.MM.yyyy")});
    return p;
}

struct Page {
    ReportsPage page;
    Page() {
        page.resize(1100, 600);
        page.charts->setCurrentIndex(0); // "Average Fuel Consumption"
        page.show();
        QApplication::processEvents();
    }
};
std::unique_ptr<Page> shown;
Page &reportsPage() {
    if (!shown)
        shown = std::make_unique<Page>();
    return *shown;
}

int pointCount() {
    return benchSmoke() ? 500 : 5000;
}

// Both lines refilled, the one in sight painted.
void BM_FillConsumptionAndPrice(benchmark::State &state) {
    Page &p = reportsPage();
    p.page.setFuelChartLabels(state.range(0) != 0);
    FuelLinePoints lines;
    lines.series1 = points(pointCount());
    lines.series3 = lines.series1;
    for (auto _ : state) {
        p.page.setFuelLines(lines); // a copy, as each run makes its own
        p.page.Chart1->viewport()->repaint();
    }
}

// A repaint of the chart in sight (a resize, a window over it).
void BM_PaintConsumption(benchmark::State &state) {
    Page &p = reportsPage();
    p.page.setFuelChartLabels(state.range(0) != 0);
    FuelLinePoints lines;
    lines.series1 = points(pointCount());
    p.page.setFuelLines(std::move(lines));
    for (auto _ : state)
        p.page.Chart1->viewport()->repaint();
}

} // namespace

BENCHMARK(BM_FillConsumptionAndPrice)
    ->ArgName("marks")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintConsumption)->ArgName("marks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] { shown.reset(); });
}
