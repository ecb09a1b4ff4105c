// Scrolling 10,000 maintenance tasks in their reminder colours costs little
// more than scrolling them plain: the settings, the current odometer and
// today are taken once per repaint and each row is judged once, not once per
// cell. Compare BM_ScrollColoured with BM_ScrollPlain (goal: at most 2
// times). Hide Completed and the task-type filter, on a shown grid, grow
// linearly with the rows: compare the time per row at 1,000, 10,000 and
// 100,000 (goal: about the same). The payment grid, which grows to thousands
// of rows as well, the same way: BM_ScrollPaymentsColoured against
// BM_ScrollPaymentsPlain, BM_HidePayments and BM_FilterPayments per row.
#include "base/formatsettings.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "modules/upkeep/maintenancerows.h"
#include "modules/upkeep/paymentrecord.h"
#include "modules/upkeep/ui/maintenancecommands.h"
#include "modules/upkeep/ui/recordpagecommands.h"
#include "vehicle/maintenancecolumns.h"
#include "vehicle/paymentcolumns.h"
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

// Payments of many groups, half of them with a reminder from a month ago to
// a month ahead.
void fillPayments(GridModel &model, int rows) {
    const QDate today = QDate::currentDate();
    static const QString groups[] = {QStringLiteral("Insurance"), QStringLiteral("Tax"),
                                     QStringLiteral("Parking"), QStringLiteral("Toll")};
    GridRowBuilder b(model);
    QStringList cells(PaymentCol::Count);
    QVector<QStringView> views(PaymentCol::Count);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < PaymentCol::Count; ++c)
            cells[c] = QStringLiteral("Payment %1 field %2").arg(r).arg(c);
        cells[PaymentCol::Date] = formatSettings().formatDate(today.addDays(r % 730 - 365));
        cells[PaymentCol::Group] = groups[r % 4];
        cells[PaymentCol::Cost] = QString::number(r % 500);
        cells[PaymentCol::Reminder] =
            r % 2 ? formatSettings().formatDate(today.addDays(r % 60 - 30)) : QString();
        for (int c = 0; c < PaymentCol::Count; ++c)
            views[c] = cells[c];
        b.appendRow(views.data(), PaymentCol::Count);
    }
}

struct Window {
    Workspace ws;
    Module module;
    GridModel &model;
    GridView view{&model};
    Window(int rows, bool coloured, Module m = Module::Maintenance)
        : module(m), model(ws.grid(m)) {
        if (m == Module::Payments) {
            fillPayments(model, rows);
            if (coloured)
                new ReminderRowColours(&view, {PaymentCol::Reminder});
        } else {
            fill(model, rows);
            if (coloured)
                new MaintenanceRowColours(&view, ws);
        }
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
std::unique_ptr<Window> plain, coloured, sized, paymentsPlain, paymentsColoured;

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

void BM_ScrollPaymentsPlain(benchmark::State &state) {
    if (!paymentsPlain)
        paymentsPlain = std::make_unique<Window>(10000, false, Module::Payments);
    scroll(state, *paymentsPlain);
}

void BM_ScrollPaymentsColoured(benchmark::State &state) {
    if (!paymentsColoured)
        paymentsColoured = std::make_unique<Window>(10000, true, Module::Payments);
    scroll(state, *paymentsColoured);
}

Window &sizedWindow(int rows, Module m = Module::Maintenance) {
    if (!sized || sized->model.rows() != rows || sized->module != m)
        sized = std::make_unique<Window>(rows, false, m);
    return *sized;
}

// Runs `step` on a shown grid of state.range(0) rows, the rows shown again
// between rounds.
template <typename Body>
void visibilityRounds(benchmark::State &state, Module m, Body step) {
    Window &w = sizedWindow(int(state.range(0)), m);
    for (auto _ : state) {
        step(w.model);
        state.PauseTiming();
        unhideAllRows(w.model);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HidePayments(benchmark::State &state) {
    visibilityRounds(state, Module::Payments, [](GridModel &g) { hidePaymentRecords(g); });
}

void BM_FilterPayments(benchmark::State &state) {
    visibilityRounds(state, Module::Payments,
                     [](GridModel &g) { filterPaymentsByGroup(g, QStringLiteral("sur")); });
}

void BM_HideCompleted(benchmark::State &state) {
    visibilityRounds(state, Module::Maintenance, [](GridModel &g) { hideCompletedTasks(g); });
}

void BM_Filter(benchmark::State &state) {
    visibilityRounds(state, Module::Maintenance,
                     [](GridModel &g) { filterTasksByType(g, QStringLiteral("brake")); });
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
BENCHMARK(BM_ScrollPaymentsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPaymentsColoured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HidePayments)
    ->Apply([](benchmark::internal::Benchmark *b) { addSizes(b, {1000, 10000, 100000}); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPayments)
    ->Apply([](benchmark::internal::Benchmark *b) { addSizes(b, {1000, 10000, 100000}); })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        plain.reset();
        coloured.reset();
        sized.reset();
        paymentsPlain.reset();
        paymentsColoured.reset();
    });
}
