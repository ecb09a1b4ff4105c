// The backup of a big vehicle (10,000 rows in every module, 100,000
// refuellings) against libzip deflating the same files alone at the same
// level, and the value lists refilled from 20,000 entries. Each should grow
// linearly; the backup should take at most 1.2 times what libzip alone needs
// (it also syncs the archive) and at most a second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <zip.h>

#include "benchsmoke.h"
#include "benchvehicle.h"
#include "platform/platform.h"
#include "storage/backup.h"
#include "storage/valuelist.h"
#include "storage/vehiclefiles.h"

namespace {

// A saved vehicle "Big" of the given scale, and the bytes a backup of it takes in.
struct Fixture : SavedVehicle {
    qint64 bytes = 0;

    explicit Fixture(int scale) : SavedVehicle(10 * scale, scale) {
        for (const QString &f : Backup::archiveFiles(fuelFile))
            bytes += QFileInfo(f).size();
    }
};

// What libzip needs to deflate the same files into an archive, nothing else.
void deflateAlone(const Fixture &f) {
    const QByteArray path = QFile::encodeName(f.folder + "/plain.zip");
    int err = 0;
    zip_t *za = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const QString &file : Backup::archiveFiles(f.fuelFile)) {
        zip_source_t *src = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
        const zip_int64_t i =
            zip_file_add(za, QFileInfo(file).fileName().toUtf8().constData(), src, 0);
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, Backup::CompressionLevel);
    }
    if (zip_close(za) < 0)
        std::abort();
}

void backup(const Fixture &f) {
    if (MakeBackupZip(f.fuelFile, QDate(2025, 1, 1)).isEmpty())
        std::abort();
}

// range(0): rows of the smaller modules; the fuel file has ten times as many.
void BM_Backup(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state)
        backup(f);
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.SetComplexityN(f.bytes);
}
void scales(benchmark::internal::Benchmark *b) {
    addSizes(b, {2500, 5000, 10000}, 100);
}

BENCHMARK(BM_Backup)->Apply(scales)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DeflateAlone(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state)
        deflateAlone(f);
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.SetComplexityN(f.bytes);
}
BENCHMARK(BM_DeflateAlone)->Apply(scales)->Unit(benchmark::kMillisecond)->Complexity();

// The lists UpdateLists fills, taken from a table of range(0) entries spread
// over the 19 groups.
void BM_UpdateListsItems(benchmark::State &state) {
    ValueList list;
    for (int i = 0; i < state.range(0); ++i)
        list.append(i % ValueListGroup::Count, {}, QStringLiteral("Entry %1").arg(i),
                    i % 3 ? QString() : QStringLiteral("Local %1").arg(i));
    const int groups[] = {10, 2, 0, 1, 4, 7, 8, 9, 12, 13};
    for (auto _ : state)
        for (int g : groups)
            benchmark::DoNotOptimize(list.items(g));
    state.SetComplexityN(state.range(0));
}
void entries(benchmark::internal::Benchmark *b) {
    addSizes(b, {5000, 10000, 20000});
}

BENCHMARK(BM_UpdateListsItems)
    ->Apply(entries)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The fastest of a few rounds, in milliseconds.
double fastest(const std::function<void()> &run) {
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    runBenchmarks(argc, argv);

    Fixture f(benchSmoke() ? 100 : 10000);
    const double alone = fastest([&] { deflateAlone(f); });
    const double ours = fastest([&] { backup(f); });
    std::printf("backup of %.1f MB: %.1f ms (goal at most 1000 ms: the daily backup holds the "
                "window meanwhile), libzip alone %.1f ms, backup_vs_deflate %.3f "
                "(goal at most 1.2)\n",
                double(f.bytes) / 1e6, ours, alone, ours / alone);
    return 0;
}
