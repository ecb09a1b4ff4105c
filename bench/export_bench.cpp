// The export writers over a fuel-shaped grid (20 columns) of n rows, each to
// a file, and the print layout of n rows: the time should grow linearly with
// the rows, and the writers stream, so memory beyond the grid stays flat.
#include "benchdata.h"
#include "benchsmoke.h"
#include "reports/gridexport.h"
#include "reports/gridprint.h"
#include "vehicle/fuelcolumns.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_Export(benchmark::State &state, ExportFormat format) {
    const int n = int(state.range(0));
    GridModel grid(fuelColumns());
    fillFuelRows(grid, n);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.") + exportFormatInfo(format).extension);
    for (auto _ : state) {
        GridExportSource source(grid, 14);
        exportToFile(source, format, path);
    }
    state.counters["ns_per_row"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark *b) {
    addSizes(b, {1000, 100000});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Export, html, ExportFormat::HTML)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Export, xlsx, ExportFormat::Excel)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Export, rtf, ExportFormat::RTF)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Export, text, ExportFormat::Text)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Export, csv, ExportFormat::CSV)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Export, tab, ExportFormat::TAB)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Export, dif, ExportFormat::DIF)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Export, sylk, ExportFormat::SYLK)->Apply(sizes);

// The layout's own work: texts measured by their length, as the printer's
// fonts are measured in the window layer.
class LengthFonts : public PrintFonts {
public:
    double width(QStringView text, bool, int pixels) const override {
        return text.size() * pixels * 0.5;
    }
    double lineHeight(int pixels) const override { return pixels * 1.15; }
};

void BM_PrintLayout(benchmark::State &state) {
    GridModel grid(fuelColumns());
    fillFuelRows(grid, int(state.range(0)));
    std::vector<int> rows(size_t(grid.rows()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    const LengthFonts fonts;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            layoutGridPrint(grid, rows, 4960, 7016, GridPrintSettings::wide(), fonts).pages());
}
BENCHMARK(BM_PrintLayout)->Apply(sizes);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    runBenchmarks(argc, argv);
    return 0;
}
