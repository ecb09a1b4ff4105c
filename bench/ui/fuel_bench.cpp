// Adding one refuelling to a vehicle of 100,000 with the main window alive:
// the dialog's OK writes the row, the recompute chain runs (as far as it is
// built), and the fuel grid and the fuel charts are updated and painted.
// The goal is well under 100 ms.
#include "benchdata.h"
#include "benchsmoke.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "modules/fuel/ui/fuelcommands.h"
#include "modules/fuel/ui/fuelfrm.h"
#include "platform/platform.h"
#include "reports/ui/reportspage.h"
#include "widgetbench.h"

namespace {

struct Window {
    QTemporaryDir folder;
    std::unique_ptr<Tmainfrm> w;
    Window(int rows) {
        platform::setProgramFolder(folder.path());
        w = std::make_unique<Tmainfrm>();
        Workspace &ws = w->workspace();
        fillFuelHistory(ws.grid(Module::Fuel), rows);
        ws.setFuelFilePath(folder.filePath(QStringLiteral("Golf.fqf")));
        ws.steps().run(FuelRecalcChain);
        w->resize(1200, 800);
        w->show();
        w->pagesWidget()->setCurrentIndex(Tmainfrm::FuelPageIndex);
        QApplication::processEvents();
    }
    ~Window() { platform::setProgramFolder({}); }
};

void addOne(Window &win, Tfuelfrm *d) {
    Workspace &ws = win.w->workspace();
    d->fill(oneMoreRefuelling(ws), false);
    d->editornot->setChecked(false);
    d->okbtn->click();
    ws.steps().run(FuelRecalcChain);
    win.w->repaint();
}

void BM_AddOneRefuellingInTheWindow(benchmark::State &state) {
    Window win(int(state.range(0)));
    Tfuelfrm *d = win.w->findChild<FuelCommands *>()->dialog();
    for (auto _ : state)
        addOne(win, d);
}

// The same with the fuel cost chart on screen.
void addWithChartShown(benchmark::State &state, int chartTab) {
    Window win(int(state.range(0)));
    win.w->pagesWidget()->setCurrentIndex(Tmainfrm::ReportsPageIndex);
    win.w->findChild<ReportsPage *>()->charts->setCurrentIndex(chartTab);
    QApplication::processEvents();
    Tfuelfrm *d = win.w->findChild<FuelCommands *>()->dialog();
    for (auto _ : state)
        addOne(win, d);
}
void BM_AddOneRefuellingChartShown(benchmark::State &state) {
    addWithChartShown(state, 1);
}
// The same with the consumption chart on screen, which MakeChart fills.
void BM_AddOneRefuellingConsumptionShown(benchmark::State &state) {
    addWithChartShown(state, 0);
}

} // namespace

BENCHMARK(BM_AddOneRefuellingInTheWindow)->Apply(fuelHistorySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddOneRefuellingChartShown)->Apply(fuelHistorySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddOneRefuellingConsumptionShown)
    ->Apply(fuelHistorySize)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv);
}
