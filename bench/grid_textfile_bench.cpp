// Loads and saves a fuel-shaped grid (20 columns) of 1,000, 100,000 and
// 1,000,000 rows, and compares loading with merely decoding the same file's
// UTF-16 into a QString. Reports per run: rows, file bytes, the load/decode
// speed ratio and the loaded grid's memory as a multiple of the file size.
#include "benchdata.h"
#include "benchsmoke.h"
#include "grid/gridmodel.h"
#include "storage/gridtextfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <vector>

namespace {

QVector<GridColumn> fuelColumns() {
    QVector<GridColumn> cols(20);
    const ColumnKind kinds[20] = {
        ColumnKind::Date,     ColumnKind::Number,   ColumnKind::Number,   ColumnKind::Number,
        ColumnKind::Number,   ColumnKind::Number,   ColumnKind::Number,   ColumnKind::PickList,
        ColumnKind::CheckBox, ColumnKind::PickList, ColumnKind::Text,     ColumnKind::Text,
        ColumnKind::Memo,     ColumnKind::Text,     ColumnKind::Text,     ColumnKind::Text,
        ColumnKind::Text,     ColumnKind::Text,     ColumnKind::CheckBox, ColumnKind::Text};
    for (int i = 0; i < 20; ++i) {
        cols[i].name = QStringLiteral("c%1").arg(i);
        cols[i].kind = kinds[i];
    }
    return cols;
}

struct Fixture {
    QTemporaryDir dir;
    std::map<int, QString> files;
    QString file(int rows) {
        auto it = files.find(rows);
        if (it != files.end())
            return it->second;
        GridModel g(fuelColumns());
        fillFuelRows(g, rows);
        const QString path = dir.filePath(QStringLiteral("fuel%1.fqf").arg(rows));
        SaveGridToTextFile(g, path);
        files[rows] = path;
        return path;
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

// Bytes the C heap has handed out, large blocks included.
qint64 heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

qint64 fileSize(const QString &path) {
    return QFileInfo(path).size();
}

double secondsOf(const std::function<void()> &f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reads the file and decodes its UTF-16 into a QString, reusing the buffers
// of the round before: a warm heap and no page faults, so this is plain
// decoding at its fastest, the yardstick the load is held against.
class Decoder {
public:
    void run(const QString &path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        bytes_.resize(f.size());
        bytes_.resize(f.read(bytes_.data(), bytes_.size()));
        text_.resize(bytes_.size() / 2);
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QChar *end = decoder.appendToBuffer(text_.data(), bytes_);
        text_.truncate(end - text_.constData());
        benchmark::DoNotOptimize(text_.data());
    }

private:
    QByteArray bytes_;
    QString text_;
};

void BM_DecodeUtf16(benchmark::State &state) {
    const QString path = fixture().file(int(state.range(0)));
    Decoder decoder;
    for (auto _ : state)
        decoder.run(path);
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}

struct LoadFigures {
    int rows;
    double fileMB, loadMs, decodeMs, memory;
};
std::map<int, LoadFigures> loadFigures; // the last run of each size

void BM_Load(benchmark::State &state) {
    const int rows = int(state.range(0));
    const QString path = fixture().file(rows);
    const qint64 bytes = fileSize(path);
    GridModel g(fuelColumns());
    Decoder decoder;
    decoder.run(path);
    LoadGridFromTextFile(g, path);
    // Both warmed up above, and timed in the same loop so that they meet the same heap and the
    // same load of the machine; the fastest round of each counts.
    double load = 1e9, decode = 1e9;
    for (auto _ : state) {
        load = std::min(load, secondsOf([&] { LoadGridFromTextFile(g, path); }));
        state.PauseTiming();
        decode = std::min(decode, secondsOf([&] { decoder.run(path); }));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["rows"] = g.rows();
    state.counters["file_MB"] = double(bytes) / 1e6;
    // Load speed as a share of plain decoding speed (goal: at least 0.33).
    state.counters["speed_vs_decode"] = decode / load;
    state.counters["load_ms"] = load * 1000;
    state.counters["decode_ms"] = decode * 1000;
    // Memory of the loaded grid as a multiple of the file size (goal: at most 3).
    g.clearRows();
    const qint64 before = heapInUse();
    LoadGridFromTextFile(g, path);
    const double memory = double(heapInUse() - before) / double(bytes);
    state.counters["mem_x_file"] = memory;
    loadFigures[rows] = {rows, double(bytes) / 1e6, load * 1000, decode * 1000, memory};
}

void BM_Save(benchmark::State &state) {
    const int rows = int(state.range(0));
    GridModel g(fuelColumns());
    LoadGridFromTextFile(g, fixture().file(rows));
    const QString out = fixture().dir.filePath("out.fqf");
    for (auto _ : state)
        SaveGridToTextFile(g, out);
    state.SetBytesProcessed(state.iterations() * fileSize(out));
    state.counters["rows"] = rows;
}

void BM_SortByOdometer(benchmark::State &state) {
    GridModel g(fuelColumns());
    LoadGridFromTextFile(g, fixture().file(int(state.range(0))));
    bool asc = false;
    for (auto _ : state) {
        g.sortByColumn(2, asc);
        asc = !asc;
    }
    state.counters["rows"] = g.rows();
}

} // namespace

void fileSizes(benchmark::internal::Benchmark *b) {
    addSizes(b, {1000, 100000, 1000000});
}
void sortSizes(benchmark::internal::Benchmark *b) {
    addSizes(b, {1000, 100000});
}

BENCHMARK(BM_DecodeUtf16)->Apply(fileSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Apply(fileSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Apply(fileSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByOdometer)->Apply(sortSizes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // Keep freed heap in the process, so that every size is timed with the
    // same warm heap: otherwise the large sizes pay the machine's page faults
    // again at every round and the figures stop comparing like with like.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    QCoreApplication app(argc, argv);
    runBenchmarks(argc, argv);
    if (!loadFigures.empty()) {
        std::printf("\nLoad against plain UTF-16 decoding of the same file (fastest rounds)\n"
                    "goals: speed ratio at least 0.33, memory at most 3 x file\n");
        std::printf("%10s %10s %10s %10s %8s %10s\n", "rows", "file MB", "load ms", "decode ms",
                    "ratio", "mem x file");
        for (const auto &[rows, f] : loadFigures)
            std::printf("%10d %10.1f %10.2f %10.2f %8.2f %10.2f\n", f.rows, f.fileMB, f.loadMs,
                        f.decodeMs, f.decodeMs / f.loadMs, f.memory);
    }
    return 0;
}
