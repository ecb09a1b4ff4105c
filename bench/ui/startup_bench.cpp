// Start-up to an idle main window, without the splash wait, on a program
// folder with no files: creation (FormCreate), first showing (FormShow) and
// the events that follow until the window is idle.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "app/ui/mainfrm.h"
#include "base/prompter.h"
#include "benchsmoke.h"
#include "platform/platform.h"

namespace {
// Every notice is answered without a user; a first start asks nothing.
UnattendedPrompter quiet;

void startToIdle() {
    Tmainfrm w;
    w.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w.isVisible());
}

void BM_StartupToIdleWindow(benchmark::State &state) {
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path() + QLatin1Char('/'));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(platform::programFile(QStringLiteral("fendelquist.ini"))); // a first start
        state.ResumeTiming();
        startToIdle();
    }
}
BENCHMARK(BM_StartupToIdleWindow)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setPrompter(&quiet);

    // The very first window of the process also pays for loading fonts and
    // styles: that is the start-up a user waits for, so it is printed apart.
    {
        QTemporaryDir folder;
        platform::setProgramFolder(folder.path() + QLatin1Char('/'));
        QElapsedTimer t;
        t.start();
        startToIdle();
        std::printf("First start-up to an idle main window: %.1f ms (limit 300 ms)\n",
                    double(t.nsecsElapsed()) / 1e6);
    }
    runBenchmarks(argc, argv);
    return 0;
}
