// The online database at 10,000 and 100,000 rows: the merge of the own row,
// the save of the table, the repack of the package and the filter with its
// list of distinct values. Each should grow linearly: the time per row at
// 100,000 rows within 1.5 times that at 10,000.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <zip.h>

#include "corebench.h"
#include "grid/gridmodel.h"
#include "online/onlinedb.h"
#include "online/onlinedbpackage.h"
#include "online/onlineprofile.h"
#include "storage/gridtextfile.h"

namespace {
// Rows take the makers in turn by r % 7, so the Maker column holds seven distinct values and one
// row in seven is BMW.
const char *const makers[] = {"Volkswagen", "BMW", "Renault", "Toyota", "Skoda", "Fiat", "Opel"};

// A table of `rows` other users' rows.
std::unique_ptr<GridModel> table(int rows) {
    // All rows are built first, then handed to appendRows in one call. Every UserID (1000000 + r)
    // and nickname differ; password, country and date are the same in all rows.
    auto g = std::make_unique<GridModel>(online::onlineDbColumns());
    std::vector<QStringList> cells;
    cells.reserve(size_t(rows));
    const QString password = encodeProfileValue(QStringLiteral("someone's"));
    for (int r = 0; r < rows; ++r) {
        QStringList c(online::OnlineDbColumnCount);
        c[online::UserID] = QString::number(1000000 + r);
        c[online::NickName] = QStringLiteral("user%1").arg(r);
        c[online::Password] = password;
        c[online::Country] = QStringLiteral("Norway \t");
        c[online::VehicleNickName] = QStringLiteral("car %1").arg(r % 3);
        c[online::Maker] = QLatin1String(makers[r % std::size(makers)]);
        c[online::Model] = QStringLiteral("Model %1").arg(r % 50);
        c[online::ModificationDate] = QStringLiteral("4/3/2026  10:11:12");
        c[online::Distance] = QStringLiteral("%1 km").arg(r * 7);
        c[online::FuelConsumption] = QStringLiteral("6.%1").arg(r % 10);
        cells.push_back(c);
    }
    g->appendRows(cells);
    return g;
}

// The user ID 1234567 lies above the last other user's ID, 1099999 at 100,000 rows, so it matches
// no other row.
online::OwnRow ownRow() {
    online::OwnRow row;
    row.userId = QStringLiteral("1234567");
    row.nickname = QStringLiteral("carl");
    row.scrambledPassword = encodeProfileValue(QStringLiteral("key")).toLatin1();
    row.vehicleName = QStringLiteral("Civic");
    return row;
}

// Items and the complexity N are both the row count, so the per-row rate and the fit of
// Complexity() compare the two sizes.
void perRow(benchmark::State &state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_Merge(benchmark::State &state) {
    const auto g = table(int(state.range(0)));
    const online::OwnRow row = ownRow();
    // Before timing, the table gets the own row dated 1/1/2026; each round merges the own row with
    // the later date 2/1/2026.
    g->appendRows({online::ownRowCells(row, QStringLiteral("1/1/2026  00:00:00"))});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            online::mergeOwnRow(*g, row, QStringLiteral("2/1/2026  00:00:00")));
    perRow(state);
}

void BM_Save(benchmark::State &state) {
    const auto g = table(int(state.range(0)));
    const QString path = platform::programFile(QStringLiteral("onlinedb.dtb"));
    for (auto _ : state)
        SaveGridToTextFile(*g, path);
    perRow(state);
}

void BM_Repack(benchmark::State &state) {
    const auto g = table(int(state.range(0)));
    const QString dtb = platform::programFile(QStringLiteral("onlinedb.dtb"));
    const QString zip = platform::programFile(QStringLiteral("onlinedb.zip"));
    SaveGridToTextFile(*g, dtb);
    int err = 0;
    // The package is built once, holding the saved table as onlinedb.dtb; a failed close aborts.
    // Only the repack is timed.
    zip_t *za = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    zip_file_add(za, "onlinedb.dtb", zip_source_file(za, QFile::encodeName(dtb).constData(), 0, -1),
                 0);
    if (zip_close(za) < 0)
        std::abort();
    for (auto _ : state)
        repackOnlineDbTable(zip, dtb);
    perRow(state);
}

// The value list of the Maker column, then the filter "bmw" and back to all.
void BM_Filter(benchmark::State &state) {
    const auto g = table(int(state.range(0)));
    for (auto _ : state) {
        // The filter is set back to empty in the same round, so every round starts from the
        // unfiltered grid.
        benchmark::DoNotOptimize(online::distinctColumnTexts(*g, online::Maker));
        online::applyOnlineDbFilter(*g, online::Maker, QStringLiteral("bmw"));
        online::applyOnlineDbFilter(*g, online::Maker, QString());
    }
    perRow(state);
}

void sizes(benchmark::internal::Benchmark *b) {
    addSizes(b, {10000, 100000}, 100);
}
} // namespace

// Complexity() makes the library fit the time against the N set in perRow.
BENCHMARK(BM_Merge)->Apply(sizes)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Save)->Apply(sizes)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Repack)->Apply(sizes)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Filter)->Apply(sizes)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
