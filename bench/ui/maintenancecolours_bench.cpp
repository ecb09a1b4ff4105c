// Scrolling 10,000 maintenance tasks in their reminder colours costs little
// more than scrolling them plain: the settings, the current odometer and
// today are taken once per repaint and each row is judged once, not once per
// cell. Compare BM_ScrollColoured with BM_ScrollPlain (goal: at most 2
// times). Hide Completed and the task-type filter, on a shown grid, grow
// linearly with the rows: compare the time per row at 1,000, 10,000 and
// 100,000 (goal: about the same).
#include "base/formatsettings.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "modules/upkeep/maintenancerows.h"
#include "modules/upkeep/ui/maintenancecommands.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/workspace.h"
#include "widgetbench.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void fill(GridModel &model, int rows) {
    const QDate today = QDate::currentDate();
    GridRowBuilder b(model);
    QStringList cells(MaintenanceCol::Count);
    QVector<QStringView> views(MaintenanceCol::Count);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < MaintenanceCol::Count; ++c)
            cells[c] = QStringLiteral("Task %1 field %2").arg(r).arg(c);
        // Planned, recurring and done tasks, dates from a year ago to a year
        // ahead, odometers around the current one.
        cells[MaintenanceCol::Date] = formatSettings().formatDate(today.addDays(r % 730 - 365));
        cells[MaintenanceCol::Odometer] = QString::number(r % 3 ? 9000 + r % 2000 : 0);
        cells[MaintenanceCol::TaskType] = r % 4 ? QStringLiteral("Oil change") : QStringLiteral("Brakes");
        cells[MaintenanceCol::Done] = r % 5 ? QStringLiteral("False") : QStringLiteral("True");
        cells[MaintenanceCol::Recurring] = r % 2 ? QStringLiteral("True") : QStringLiteral("False");
        cells[MaintenanceCol::DueDate] =
            r % 2 ? formatSettings().formatDate(today.addDays(r % 60 - 30)) : QString();
        cells[MaintenanceCol::DueOdometer] = r % 2 ? QString::number(9500 + r % 1000) : QString();
        for (int c = 0; c < MaintenanceCol::Count; ++c)
            views[c] = cells[c];
        b.appendRow(views.data(), MaintenanceCol::Count);
    }
}

struct Window {
    Workspace ws;
    GridModel &model = ws.grid(Module::Maintenance);
    GridView view{&model};
    Window(int rows, bool coloured) {
        fill(model, rows);
        if (coloured)
            new MaintenanceRowColours(&view, ws);
        view.resize(1600, 900);
        view.show();
        QApplication::processEvents();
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
std::unique_ptr<Window> plain, coloured, sized;

void BM_ScrollPlain(benchmark::State &state) {
    if (!plain)
        plain = std::make_unique<Window>(10000, false);
    scroll(state, *plain);
}

void BM_ScrollColoured(benchmark::State &state) {
    if (!coloured)
        coloured = std::make_unique<Window>(10000, true);
    scroll(state, *coloured);
}

Window &sizedWindow(int rows) {
    if (!sized || sized->model.rows() != rows)
        sized = std::make_unique<Window>(rows, false);
    return *sized;
}

void BM_HideCompleted(benchmark::State &state) {
    Window &w = sizedWindow(int(state.range(0)));
    for (auto _ : state) {
        hideCompletedTasks(w.model);
        state.PauseTiming();
        unhideAllRows(w.model);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Filter(benchmark::State &state) {
    Window &w = sizedWindow(int(state.range(0)));
    for (auto _ : state) {
        filterTasksByType(w.model, QStringLiteral("brake"));
        state.PauseTiming();
        unhideAllRows(w.model);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ScrollPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollColoured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HideCompleted)
    ->Apply([](benchmark::internal::Benchmark *b) { addSizes(b, {1000, 10000, 100000}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)
    ->Apply([](benchmark::internal::Benchmark *b) { addSizes(b, {1000, 10000, 100000}); })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        plain.reset();
        coloured.reset();
        sized.reset();
    });
}
