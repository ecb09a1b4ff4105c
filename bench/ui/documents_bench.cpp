// The document window over a large table: opening it (reading
// "documents.dat" and the first paint, whose row look takes one file lookup
// per row drawn) and the whole-table write that follows every OK, at 1,000,
// 10,000 and 100,000 documents; both should grow linearly. Also scrolling
// 10,000 documents in their looks against the same grid plain (goal: at
// most 1.5 times, though each look asks the disk whether the file is there).
#include "base/prompter.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "modules/upkeep/documenttable.h"
#include "modules/upkeep/ui/docfrm.h"
#include "platform/platform.h"
#include "storage/gridtextfile.h"
#include "vehicle/vehiclecommands.h"
#include "vehicle/workspace.h"
#include "widgetbench.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// N documents, every third without its file on disk, every fifth inactive.
void writeTable(int n) {
    QDir(platform::programFolder()).mkpath(QStringLiteral("docs"));
    GridModel g(documentColumns());
    for (int r = 0; r < n; ++r) {
        const QString file = QStringLiteral("docs/%1.pdf").arg(r % 50);
        if (r < 50 && r % 3) {
            QFile f(platform::programFile(file));
            f.open(QIODevice::WriteOnly);
        }
        writeDocument(g, -1,
                      {QStringLiteral("Insurance"), QStringLiteral("Van %1").arg(r % 20),
                       QStringLiteral("Driver %1").arg(r % 30), QString::number(100000 + r), file,
                       r % 5 != 0, QStringLiteral("line one\r\nline two")},
                      [] { return QDateTime(QDate(2024, 3, 1), QTime(10, 0)); });
    }
    DocumentTable::save(g);
}

struct Window {
    Workspace ws;
    VehicleCommands commands;
    Tdocfrm docfrm{ws, commands};
};

void BM_OpenWindow(benchmark::State &state) {
    writeTable(int(state.range(0)));
    Window w;
    w.docfrm.resize(1400, 900);
    for (auto _ : state) {
        w.docfrm.show(); // reads the table and paints it
        QApplication::processEvents();
        w.docfrm.NextGrid1->table()->viewport()->repaint();
        w.docfrm.hide();
    }
    state.SetComplexityN(state.range(0));
}

void BM_WriteAfterOk(benchmark::State &state) {
    writeTable(int(state.range(0)));
    GridModel g(documentColumns());
    DocumentTable::load(g);
    for (auto _ : state)
        DocumentTable::save(g);
    state.SetComplexityN(state.range(0));
}

std::unique_ptr<Window> plain, looked;

void scroll(benchmark::State &state, Window &w) {
    QScrollBar *bar = w.docfrm.NextGrid1->table()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + bar->pageStep()) % (bar->maximum() + 1);
        bar->setValue(value);
        w.docfrm.NextGrid1->table()->viewport()->repaint();
    }
}

std::unique_ptr<Window> shown(bool withLooks) {
    writeTable(10000);
    auto w = std::make_unique<Window>();
    if (!withLooks)
        w->docfrm.NextGrid1->setCellFormatter({});
    w->docfrm.resize(1400, 900);
    w->docfrm.show();
    QApplication::processEvents();
    return w;
}

void BM_ScrollPlain(benchmark::State &state) {
    if (!plain)
        plain = shown(false);
    scroll(state, *plain);
}

void BM_ScrollWithLooks(benchmark::State &state) {
    if (!looked)
        looked = shown(true);
    scroll(state, *looked);
}

} // namespace

BENCHMARK(BM_OpenWindow)
    ->Apply([](auto *b) { addSizes(b, {1000, 10000, 100000}); })
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_WriteAfterOk)
    ->Apply([](auto *b) { addSizes(b, {1000, 10000, 100000}); })
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ScrollPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollWithLooks)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        plain.reset();
        looked.reset();
    });
}
