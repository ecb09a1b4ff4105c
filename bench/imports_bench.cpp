// The imports over long files: reading and mapping an export of n fuel
// records and appending them, and loading a fuel log of n lines, should grow
// linearly with the lines; the records go into the grid as one insert.
#include "corebench.h"
#include "reports/pellworthimport.h"
#include "reports/primolog.h"
#include "vehicle/workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/platform.h"

namespace {

void setCounters(benchmark::State &state) {
    state.counters["ns_per_line"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

void BM_PellworthFuelImport(benchmark::State &state) {
    const int n = int(state.range(0));
    QByteArray csv = "Date,Odometer,Quantity\r\n";
    for (int i = 0; i < n; ++i) {
        const QDate d = QDate(2000, 1, 1).addDays(i % 9000);
        csv += d.toString("dd/MM/yyyy").toLatin1() + ',' + QByteArray::number(1000 + i * 500) +
               ",40.5,Diesel,Town,1.45,1,6.2,,,Shell,58.7,,,,,,,500,,,,,,,,,\r\n";
    }
    QTemporaryDir dir;
    const QString path = writeFile(dir, "fuel.csv", csv);
    const QDate today(2024, 1, 1);
    for (auto _ : state) {
        Workspace ws;
        GridModel staging;
        const PellworthFile file = readPellworthFile(staging, PellworthKind::Fuel, path, today);
        appendPellworthRecords(ws, PellworthKind::Fuel, file.records);
        if (ws.grid(Module::Fuel).rows() != n)
            state.SkipWithError("rows lost");
    }
    setCounters(state);
}
BENCHMARK(BM_PellworthFuelImport)->Apply([](auto *b) {
                                     addSizes(b, {1000, 10000, 100000});
                                 }) -> Unit(benchmark::kMillisecond);

void BM_PrimoLogLoad(benchmark::State &state) {
    const int n = int(state.range(0));
    QByteArray log;
    for (int i = 0; i < n; ++i) {
        const QDate d = QDate(2000, 1, 1).addDays(i % 9000);
        log += QByteArray::number(d.year() * 65536 + d.month() * 256 + d.day()) + ';' +
               QByteArray::number(1000 + i * 500) + ';' + QByteArray::number(1500 + i * 500) +
               ";40.5;1.45\r\n";
    }
    QTemporaryDir dir;
    const QString path = writeFile(dir, "log.txt", log);
    GridModel grid(primoColumns());
    for (auto _ : state) {
        loadPrimoLog(grid, path);
        if (grid.rows() != n)
            state.SkipWithError("lines lost");
    }
    setCounters(state);
}
BENCHMARK(BM_PrimoLogLoad)->Apply([](auto *b) {
                              addSizes(b, {1000, 10000, 100000});
                          }) -> Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
