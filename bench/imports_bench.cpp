// The imports over long files: reading and mapping an export of n fuel
// records and appending them, and loading a fuel log of n lines, should grow
// linearly with the lines; the records go into the grid as one insert.
// BM_PellworthFuelImportLarge imports fuel exports of 10, 100 and 200 MB and
// tells the peak memory the import took (resident, above what the process
// held before) as a multiple of the file: the goal is at most 3.
#include "corebench.h"
#include "procstatus.h"
#include "reports/pellworthimport.h"
#include "reports/primolog.h"
#include "vehicle/workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>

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

// Record i of a fuel export as the other program writes it: 28 fields,
// about 110 bytes (200 MB hold 1.9 million records).
QByteArray fuelLine(int i) {
    const QDate d = QDate(2000, 1, 1).addDays(i % 9000);
    const qint64 odometer = 1000000 + qint64(i) * 500;
    return d.toString("dd/MM/yyyy").toLatin1() + ',' + QByteArray::number(odometer) +
           ",40.5,Diesel,Town,1.45,1,6.2,0.062,14,Shell,58.7,,,,,,,500,0.117,,,,,," +
           QByteArray::number(odometer - 500) + ",,INV-" + QByteArray::number(1000000 + i) +
           "\r\n";
}

const QByteArray kFuelHeader = "Date,Odometer,Quantity\r\n";

// Reads the export at `path` and appends its records to a fresh vehicle's
// fuel grid, as the menu command does; false when rows were lost.
bool importFuel(const QString &path, int rows) {
    Workspace ws;
    GridModel staging;
    PellworthFile file = readPellworthFile(staging, PellworthKind::Fuel, path, QDate(2024, 1, 1));
    appendPellworthRecords(ws, PellworthKind::Fuel, *file.records);
    return ws.grid(Module::Fuel).rows() == rows;
}

void BM_PellworthFuelImport(benchmark::State &state) {
    const int n = int(state.range(0));
    QByteArray csv = kFuelHeader;
    for (int i = 0; i < n; ++i)
        csv += fuelLine(i);
    QTemporaryDir dir;
    const QString path = writeFile(dir, "fuel.csv", csv);
    for (auto _ : state)
        if (!importFuel(path, n))
            state.SkipWithError("rows lost");
    setCounters(state);
}
BENCHMARK(BM_PellworthFuelImport)->Apply([](auto *b) {
                                     addSizes(b, {1000, 10000, 100000});
                                 }) -> Unit(benchmark::kMillisecond);

// Sets the process's peak resident memory back to what it holds now; false
// when the system does not allow it.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

// An export of `megabytes` MB written a piece at a time, so that it never
// stands in memory whole; its records counted into `rows`.
QString largeExport(const QTemporaryDir &dir, int megabytes, int *rows) {
    const QString path = dir.filePath(QStringLiteral("fuel%1.csv").arg(megabytes));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    const qint64 bytes = qint64(megabytes) << 20;
    QByteArray piece = kFuelHeader;
    qint64 written = 0;
    *rows = 0;
    while (written + piece.size() < bytes) {
        piece += fuelLine((*rows)++);
        if (piece.size() >= (1 << 20) || written + piece.size() >= bytes) {
            if (f.write(piece) != piece.size())
                std::abort();
            written += piece.size();
            piece.clear();
        }
    }
    if (f.write(piece) != piece.size())
        std::abort();
    return path;
}

void BM_PellworthFuelImportLarge(benchmark::State &state) {
    const int megabytes = int(state.range(0));
    QTemporaryDir dir;
    int rows = 0;
    const QString path = largeExport(dir, megabytes, &rows);
    const double fileBytes = double(QFileInfo(path).size());
    qint64 peak = 0;
    bool reset = true;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0); // what the rounds before freed counts again when it is taken
        const qint64 before = statusBytes("VmRSS:");
        reset = resetPeak() && reset;
        state.ResumeTiming();
        if (!importFuel(path, rows))
            state.SkipWithError("rows lost");
        peak = std::max(peak, statusBytes("VmHWM:") - before);
    }
    state.counters["rows"] = rows;
    state.counters["file_MiB"] = fileBytes / (1 << 20);
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
    state.counters["peak_x_file"] = double(peak) / fileBytes;
    if (!reset)
        state.SetLabel("peak since the start (the system keeps no reset)");
}
BENCHMARK(BM_PellworthFuelImportLarge)
    ->Apply([](auto *b) { addSizes(b, {10, 100, 200}); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
