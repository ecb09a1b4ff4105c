// Scrolling 10,000 drivers whose rows take their reminder colour costs little
// more than scrolling them plain: the expiry date is read once per drawn row,
// not once per cell. Compare BM_ScrollColoured with BM_ScrollPlain (goal:
// at most 1.5 times).
#include "base/formatsettings.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "modules/trips/ui/tripdrivercommands.h"
#include "vehicle/drivercolumns.h"
#include "widgetbench.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kDrivers = 10000;

struct Window {
    GridModel model{driverColumns()};
    GridView view{&model};
    explicit Window(bool coloured) {
        fill();
        if (coloured)
            new DriverRowColours(&view);
        view.resize(1600, 900);
        view.show();
        QApplication::processEvents();
    }
    void fill() {
        const QDate today = QDate::currentDate();
        GridRowBuilder b(model);
        QStringList cells(DriverCol::Count);
        QVector<QStringView> views(DriverCol::Count);
        for (int r = 0; r < kDrivers; ++r) {
            for (int c = 0; c < DriverCol::Count; ++c)
                cells[c] = QStringLiteral("Driver %1 field %2").arg(r).arg(c);
            // Expiries from a year ago to a year ahead, some empty.
            cells[DriverCol::DocumentExpiration] =
                r % 7 ? formatSettings().formatDate(today.addDays(r % 730 - 365)) : QString();
            for (int c = 0; c < DriverCol::Count; ++c)
                views[c] = cells[c];
            b.appendRow(views.data(), DriverCol::Count);
        }
    }
};

void scroll(benchmark::State &state, Window &w) {
    QScrollBar *bar = w.view.table()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + bar->pageStep()) % (bar->maximum() + 1);
        bar->setValue(value);
        w.view.table()->viewport()->repaint();
    }
}

// Made at first use and destroyed in main() while the application still
// exists: a window must not outlive it.
std::unique_ptr<Window> plain, coloured;

void BM_ScrollPlain(benchmark::State &state) {
    if (!plain)
        plain = std::make_unique<Window>(false);
    scroll(state, *plain);
}

void BM_ScrollColoured(benchmark::State &state) {
    if (!coloured)
        coloured = std::make_unique<Window>(true);
    scroll(state, *coloured);
}

} // namespace

BENCHMARK(BM_ScrollPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollColoured)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        plain.reset();
        coloured.reset();
    });
}
