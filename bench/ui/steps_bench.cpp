// Every recompute step the program registers, each on its own, on a vehicle
// of 100,000 and of 1,000,000 refuellings (and a tenth as many rows in every
// other module), with the main window's modules set up as the program sets
// them up. The steps are taken from the registry after that set-up, so a
// step a module registers later is measured without a change here.
//
// Each step is timed as a full recompute: before every round the format
// settings move on, which drops every value read from the cells and every
// figure kept from the round before, as a settings change does and as an
// open finds them. Beside them: the whole refuelling chain, that chain run
// again with nothing changed, and one refuelling added (the row written and
// the chain run).
//
// After the runs a table gives each figure as min / median / max of the
// rounds, with the goals.
#include "benchdata.h"
#include "benchsmoke.h"
#include "benchvehicle.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "app/ui/mainfrm.h"
#include "base/formatsettings.h"
#include "modules/fuel/fuelrecord.h"
#include "platform/platform.h"
#include "vehicle/steps.h"
#include "vehicle/workspace.h"
#include "widgetbench.h"

namespace {

// Steps that are no recompute: one waits for a user, one archives the
// vehicle's files, one is a transfer.
bool measured(Step s) {
    return s != Step::ShowDueForm && s != Step::MakeBackupZip && s != Step::Upload;
}

// "calcmean" for "mainfrm.calcmean".
QString stepName(Step s) {
    const QString label = traceLabel(s);
    return label.mid(label.lastIndexOf(u'.') + 1);
}

// The main window with a vehicle of `refuellings` in its grids, its steps run
// once as after an open. One window lives at a time: the benchmarks of one
// size run one after the other.
struct Window {
    QTemporaryDir folder;
    FixedPrompter prompts;
    std::unique_ptr<Tmainfrm> w;
    int refuellings = 0;

    explicit Window(int rows) : refuellings(rows) {
        platform::setProgramFolder(folder.path());
        setPrompter(&prompts);
        w = std::make_unique<Tmainfrm>();
        Workspace &ws = w->workspace();
        fillVehicle(ws, rows, std::max(rows / 10, 100));
        ws.setFuelFilePath(folder.filePath(QStringLiteral("Big.fqf")));
        ws.fuelEntryDate = QDate(2001, 1, 1);
        for (int s = 0; s < stepCount; ++s)
            if (measured(Step(s)))
                ws.steps().run(Step(s));
    }
    ~Window() {
        w.reset();
        setPrompter(nullptr);
        platform::setProgramFolder({});
    }
    Workspace &ws() { return w->workspace(); }
};

std::unique_ptr<Window> current;

Window &window(int rows) {
    if (!current || current->refuellings != rows) {
        current.reset(); // one vehicle in memory at a time
        current = std::make_unique<Window>(rows);
    }
    return *current;
}

// Every value read from a cell and every kept figure is stale from now on,
// as after a change of the format settings.
void staleValues() {
    FormatSettings &f = formatSettings();
    f.setTimeAMString(f.timeAMString());
}

// The rounds of every figure, in milliseconds, by name and size.
std::map<QString, std::map<int, std::vector<double>>> rounds;

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Times each round of `body`, `before` run untimed ahead of it. With `steps`,
// the time of each step the body runs through the registry is kept as well,
// under "<name>: <step>".
template <class Before, class Body>
void timeRounds(benchmark::State &state, const QString &name, Before before, Body body,
                StepRegistry *steps = nullptr) {
    const int rows = int(state.range(0));
    std::vector<double> &mine = rounds[name][rows];
    std::vector<std::pair<Step, Clock::time_point>> started;
    if (steps)
        steps->setObserver([&](Step s) { started.emplace_back(s, Clock::now()); });
    for (auto _ : state) {
        state.PauseTiming();
        before();
        started.clear();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        body();
        const auto t1 = Clock::now();
        mine.push_back(msBetween(t0, t1));
        for (size_t i = 0; i < started.size(); ++i)
            rounds[name + QStringLiteral(": ") + stepName(started[i].first)][rows].push_back(
                msBetween(started[i].second,
                          i + 1 < started.size() ? started[i + 1].second : t1));
    }
    if (steps)
        steps->setObserver({});
    state.counters["ns_per_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Step(benchmark::State &state, Step s) {
    Window &win = window(int(state.range(0)));
    timeRounds(state, stepName(s), staleValues, [&] { win.ws().steps().run(s); });
}

void BM_FuelRecalcChain(benchmark::State &state) {
    Window &win = window(int(state.range(0)));
    timeRounds(
        state, QStringLiteral("FuelRecalcChain"), staleValues,
        [&] { win.ws().steps().run(FuelRecalcChain); }, &win.ws().steps());
}

void BM_FuelRecalcChainUnchanged(benchmark::State &state) {
    Window &win = window(int(state.range(0)));
    win.ws().steps().run(FuelRecalcChain);
    timeRounds(
        state, QStringLiteral("FuelRecalcChain, nothing changed"), [] {},
        [&] { win.ws().steps().run(FuelRecalcChain); }, &win.ws().steps());
}

// A full fill-up after the last refuelling, as the dialog's OK writes it,
// and the chain after it; the row goes again untimed.
void BM_AddOneRefuelling(benchmark::State &state) {
    Window &win = window(int(state.range(0)));
    Workspace &ws = win.ws();
    GridModel &fuel = ws.grid(Module::Fuel);
    ws.steps().run(FuelRecalcChain);
    bool added = false;
    timeRounds(
        state, QStringLiteral("add one refuelling"),
        [&] {
            if (added) {
                fuel.deleteRow(fuel.rows() - 1);
                ws.steps().run(FuelRecalcChain);
            }
            added = true;
        },
        [&] {
            writeFuelRow(fuel, fuelRowCells(fuel, oneMoreRefuelling(ws), -1), -1);
            ws.steps().run(FuelRecalcChain);
        },
        &ws.steps());
}

const std::vector<int> &sizes() {
    static const std::vector<int> s =
        benchSmoke() ? std::vector<int>{1000} : std::vector<int>{100000, 1000000};
    return s;
}

void printTable() {
    // The sizes that ran (a filter may have left some out).
    std::vector<int> ran;
    for (int n : sizes())
        for (const auto &[name, bySize] : rounds)
            if (bySize.count(n)) {
                ran.push_back(n);
                break;
            }
    if (ran.empty())
        return;
    const int big = ran.back(), small = ran.front();
    std::printf("\nSteps, ms per round, min / median / max; a step alone has every value to "
                "read afresh, as after an open\n");
    std::printf("%-40s", "");
    for (int n : ran)
        std::printf("  %26d", n);
    std::printf("  %12s\n", "ns/row");
    for (const auto &[name, bySize] : rounds) {
        std::printf("%-40s", qPrintable(name));
        for (int n : ran) {
            const auto it = bySize.find(n);
            const Spread s = it == bySize.end() ? Spread{} : spread(it->second);
            std::printf("  %8.2f %8.2f %8.2f", s.min, s.median, s.max);
        }
        const auto it = bySize.find(big);
        std::printf("  %12.1f\n",
                    it == bySize.end() ? 0.0 : spread(it->second).median * 1e6 / big);
    }
    auto median = [&](const char *name, int n) {
        const auto by = rounds.find(QString::fromLatin1(name));
        if (by == rounds.end() || !by->second.count(n))
            return 0.0;
        return spread(by->second.at(n)).median;
    };
    const double chainBig = median("FuelRecalcChain", big);
    const double chainSmall = median("FuelRecalcChain", small);
    const double addSmall = median("add one refuelling", small);
    const double addBig = median("add one refuelling", big);
    std::printf("\nGoals, from the medians\n");
    std::printf("  %-52s %10.3f   goal at most 0.1\n",
                qPrintable(QStringLiteral("FuelRecalcChain at %1, us per row").arg(big)),
                chainBig * 1e3 / big);
    std::printf("  %-52s %10.3f   goal at most 0.1\n",
                qPrintable(QStringLiteral("add one at %1 / FuelRecalcChain at %1").arg(small)),
                chainSmall > 0 ? addSmall / chainSmall : 0.0);
    if (big != small)
        std::printf("  %-52s %10.3f   goal at most 3\n",
                    qPrintable(QStringLiteral("add one at %1 / add one at %2").arg(big).arg(small)),
                    addSmall > 0 ? addBig / addSmall : 0.0);
}

void registerBenchmarks() {
    // The steps registered once the window's modules are set up.
    std::vector<Step> steps;
    {
        QTemporaryDir folder;
        platform::setProgramFolder(folder.path());
        Tmainfrm probe;
        for (int s = 0; s < stepCount; ++s)
            if (measured(Step(s)) && probe.workspace().steps().hasBody(Step(s)))
                steps.push_back(Step(s));
        platform::setProgramFolder({});
    }
    // Size by size, so that each vehicle is built once.
    for (int n : sizes()) {
        for (Step s : steps)
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_Step/") + stepName(s)),
                                         BM_Step, s)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_FuelRecalcChain", BM_FuelRecalcChain)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_FuelRecalcChainUnchanged", BM_FuelRecalcChainUnchanged)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AddOneRefuelling", BM_AddOneRefuelling)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTimer watch;
    stopOnQuestions(watch, "A step");
    registerBenchmarks();
    runBenchmarks(argc, argv);
    current.reset();
    printTable();
    return 0;
}
