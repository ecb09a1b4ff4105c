// Writing "driver.dat" grows linearly with the drivers: compare the time per
// driver at 1,000, 10,000 and 100,000 rows (the fitted complexity should read
// O(N)).
#include "benchsmoke.h"
#include "grid/gridmodel.h"
#include "storage/drivernamelist.h"
#include "vehicle/drivercolumns.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_WriteDriverNameList(benchmark::State &state) {
    GridModel drivers(driverColumns());
    {
        GridRowBuilder b(drivers);
        QString name;
        for (int r = 0; r < state.range(0); ++r) {
            name = QStringLiteral("Driver number %1").arg(r);
            const QStringView cell(name);
            b.appendRow(&cell, 1);
        }
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("driver.dat"));
    for (auto _ : state)
        DriverNameList::write(drivers, file);
    state.SetComplexityN(state.range(0));
}

} // namespace

void sizes(benchmark::internal::Benchmark *b) {
    addSizes(b, {1000, 10000, 100000});
}

BENCHMARK(BM_WriteDriverNameList)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();
