// The grid view over 100,000 rows: a reload, scrolling a page and a header
// click must each stay well under the time a user notices.
#include "benchsmoke.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "widgetbench.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Benchmarks a grid view over a model of 20 numeric columns, 1,000 or 100,000 rows deep. window()
// builds one shared Window at first use: it fills the model, installs a formatter that reads
// column 3 of the row being formatted, shows the view and runs pending events. Each benchmark then
// drives the scroll bar, the header or the model, and repaints the viewport inside the timed loop.
// main hands runWidgetBenchmarks a callback that destroys the window.
int rowCount() {
    return benchSmoke() ? 1000 : 100000;
}

QVector<GridColumn> columns() {
    QVector<GridColumn> cols(20);
    for (int c = 0; c < 20; ++c) {
        cols[c].header = QStringLiteral("Column %1").arg(c);
        cols[c].sortKind = SortKind::Numeric;
    }
    cols[8].kind = ColumnKind::CheckBox;
    cols[3].footer = FooterKind::Sum;
    return cols;
}

void fill(GridModel &g) {
    GridRowBuilder b(g);
    QStringList cells(20);
    QVector<QStringView> views(20);
    for (int r = 0, rows = rowCount(); r < rows; ++r) {
        for (int c = 0; c < 20; ++c) {
            // Row r, column c holds (r * 7919 + c) % 100000, so row 2, column 3 gives 15841.
            // Column 8, the checkbox column, always holds "True".
            cells[c] = c == 8 ? QStringLiteral("True") : QString::number((r * 7919 + c) % 100000);
            views[c] = cells[c];
        }
        b.appendRow(views.data(), 20);
    }
}

struct Window {
    GridModel model{columns()};
    GridView view{&model};
    Window() {
        fill(model);
        // A row whose column-3 number is above 90000 gets a red background, so part of every page
        // is painted coloured.
        view.setCellFormatter([this](int row, int, CellFormat &f) {
            if (model.number(row, 3) > 90000)
                f.background = Qt::red;
        });
        view.resize(1200, 800);
        view.show();
        QApplication::processEvents();
    }
    // repaint() paints at once rather than scheduling a paint, so the cost of painting lands
    // inside the timed iteration.
    void repaint() { view.table()->viewport()->repaint(); }
};

// Made at first use and destroyed in main() while the application still
// exists: a window must not outlive it.
std::unique_ptr<Window> theWindow;

Window &window() {
    if (!theWindow)
        theWindow = std::make_unique<Window>();
    return *theWindow;
}

void BM_ScrollPage(benchmark::State &state) {
    Window &w = window();
    QScrollBar *bar = w.view.table()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        // Moves one page down each round and wraps back to the top once the value would pass the
        // maximum.
        value = (value + bar->pageStep()) % bar->maximum();
        bar->setValue(value);
        w.repaint();
    }
}

void BM_ScrollToEnd(benchmark::State &state) {
    Window &w = window();
    QScrollBar *bar = w.view.table()->verticalScrollBar();
    bool end = false;
    for (auto _ : state) {
        // Alternates between the top and the bottom, so every round jumps the whole range.
        bar->setValue(end ? 0 : bar->maximum());
        end = !end;
        w.repaint();
    }
}

void BM_HeaderClickSort(benchmark::State &state) {
    Window &w = window();
    QHeaderView *h = w.view.table()->horizontalHeader();
    // This point lies 5 pixels into section 2, halfway down the header, so each round clicks
    // column 2's header.
    const QPoint p(h->sectionViewportPosition(2) + 5, h->height() / 2);
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, p, h->viewport()->mapToGlobal(p),
                          Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, p, h->viewport()->mapToGlobal(p),
                            Qt::LeftButton, {}, {});
        QApplication::sendEvent(h->viewport(), &press);
        QApplication::sendEvent(h->viewport(), &release);
        w.repaint();
    }
}

void BM_ReloadAllRows(benchmark::State &state) {
    Window &w = window();
    for (auto _ : state) {
        fill(w.model);
        w.repaint();
    }
}

} // namespace

BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderClickSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadAllRows)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // The window is reset here while the application still exists.
    return runWidgetBenchmarks(argc, argv, [] { theWindow.reset(); });
}
