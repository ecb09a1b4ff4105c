// The all-vehicle comparison over a table of many vehicles: a save's
// StatSaving (the table read whole, the row written, the table written back
// through a temporary file) and the activity toggle (the table and the list
// of inactive vehicles written together). Both should grow linearly with the
// vehicles.
#include <benchmark/benchmark.h>

#include "corebench.h"
#include "base/formatsettings.h"
#include "reports/comparison.h"
#include "storage/gridtextfile.h"
#include "vehicle/workspace.h"

namespace {

VehicleSummaryValues figures(const QString &name) {
    const QChar point = formatSettings().decimalSeparator();
    VehicleSummaryValues v;
    v.VehicleName = name;
    v.Distance = QStringLiteral("152340");
    v.FuelQuantity = QStringLiteral("10234.5").replace(u'.', point);
    v.TotalCost = QStringLiteral("25340.12").replace(u'.', point);
    v.AverageCost = QStringLiteral("0.17").replace(u'.', point);
    v.FuelConsumption = QStringLiteral("6.72").replace(u'.', point);
    v.FuelCost = QStringLiteral("0.11").replace(u'.', point);
    v.MaintenanceCost = QStringLiteral("0.03").replace(u'.', point);
    v.PaymentCost = QStringLiteral("0.02").replace(u'.', point);
    v.PartCost = QStringLiteral("0.01").replace(u'.', point);
    v.VehicleHealthIndex = QStringLiteral("87");
    v.NextDueDate = formatSettings().formatDate(QDate(2025, 7, 1));
    v.NextDueOdometer = QStringLiteral("160000");
    return v;
}

// A table of `n` vehicles in "alldata.dat", every tenth one inactive, in
// the formats in force, as a save writes it.
void writeTable(int n) {
    VehicleComparison c;
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("Vehicle %1").arg(i);
        upsertVehicleRow(c.table, name, figures(name), QStringLiteral("152340"));
        c.table.setChecked(i, ComparisonCol::InactiveVehicle, i % 10 == 0);
    }
    SaveGridToTextFile(c.table, ComparisonTable::path());
}

// The time per vehicle of the table.
void setCounters(benchmark::State &state) {
    state.counters["per_vehicle"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_StatSaving(benchmark::State &state) {
    const int n = int(state.range(0));
    writeTable(n);
    VehicleComparison c;
    // The vehicle in the middle of the table: a save looks at every row.
    const QString name = QStringLiteral("Vehicle %1").arg(n / 2);
    const VehicleSummaryValues v = figures(name);
    for (auto _ : state)
        c.statSaving(name, v, QStringLiteral("152341"));
    setCounters(state);
}

void BM_ToggleActivity(benchmark::State &state) {
    const int n = int(state.range(0));
    writeTable(n);
    VehicleComparison c;
    c.reload();
    Workspace ws;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.toggleActivity(n / 2, ws));
    setCounters(state);
}

} // namespace

BENCHMARK(BM_StatSaving)
    ->Apply([](benchmark::internal::Benchmark *b) {
        addSizes(b, {1000, 10000}, 100);
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleActivity)
    ->Apply([](benchmark::internal::Benchmark *b) {
        addSizes(b, {1000, 10000}, 100);
    })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
