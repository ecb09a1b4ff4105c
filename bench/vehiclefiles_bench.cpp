// Opening and saving a large vehicle: 100,000 refuellings and 10,000 rows in
// every other module. Time should grow linearly with the rows.
//
// The check of the record of formats against the cells is a small part of
// the open. Measured on the development machine (8 cores under other work,
// medians of 3), at 100,000 refuellings, before the check looked at a
// bounded sample of each column and after:
//                               before     after
//   BM_OpenVehicle             1427 ms     51 ms
//   BM_OpenVehicleIn/de_DE     1932 ms     63 ms
//   BM_OpenVehicleIn/en_US     1599 ms     77 ms
//   BM_CheckRecordOfFormats    1360 ms      5 ms
//
// The look at the copy of the drivers kept beside the vehicle before a save
// replaces it is a read and a hash of the copy (medians of 3):
//   BM_CheckDriverCopy/10000 (2.3 MB)   0.22 ms
//   BM_SaveVehicle/10000                 63 ms
// The open's look for the copy its settings file names (with whether it is
// another vehicle's and whether it leads out of the folder), against the
// open (medians of 5):
//   BM_FindDriverCopy/10000              0.11 ms
//   BM_OpenVehicle/10000                 32 ms
// Since a copy is known by the vehicle its record names (medians of 3):
//   BM_FindDriverCopy/10000              0.38 ms
//   BM_OpenVehicle/10000                 41 ms
// The save's look at where the vehicle lies (its folder still holding its
// files, none of them a link), against the save (medians of 3):
//   BM_CheckVehiclePlace/10000           0.03 ms
//   BM_SaveVehicle/10000                 75 ms
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "benchvehicle.h"
#include "corebench.h"
#include "platform/platform.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/recordedformats.h"
#include "storage/vehiclefiles.h"
#include "storage/vehiclefileset.h"
#include "storage/vehicleplace.h"
#include "vehicle/valuecolumns.h"

namespace {
struct Fixture : SavedVehicle {
    explicit Fixture(int scale) : SavedVehicle(10 * scale, scale) {}
};

// range(0): rows of the smaller modules; the fuel file has ten times as many.
void BM_OpenVehicle(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.files->newFile();
        f.files->openFile();
    }
    state.SetComplexityN(state.range(0));
}
void scales(benchmark::internal::Benchmark *b) {
    addSizes(b, {1000, 10000});
}

BENCHMARK(BM_OpenVehicle)->Apply(scales)->Unit(benchmark::kMillisecond)->Complexity();

// The open in the formats of a locale (the vehicle saved in them): de_DE
// with "," for decimals, en_US with its two-digit years.
void BM_OpenVehicleIn(benchmark::State &state, const char *locale) {
    const FormatSettings before = formatSettings();
    formatSettings() = FormatSettings::fromLocale(QLocale(QLatin1String(locale)));
    {
        Fixture f(int(state.range(0)));
        for (auto _ : state) {
            f.files->newFile();
            f.files->openFile();
        }
    }
    formatSettings() = before;
}
BENCHMARK_CAPTURE(BM_OpenVehicleIn, de_DE, "de_DE")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenVehicleIn, en_US, "en_US")->Arg(10000)->Unit(benchmark::kMillisecond);

// The check of the vehicle's record of formats against its cells, alone:
// its share of BM_OpenVehicle at the same size.
void BM_CheckRecordOfFormats(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    f.files->openFile();
    const QString ini = VehicleFileSet::fromFuelFile(f.fuelFile).iniFile();
    const FormatRecord::CellVisitor cells =
        [&](const std::function<void(QStringView, ValueKind)> &visit) {
            for (Module m : VehicleModules)
                if (m != Module::Drivers)
                    RecordedFormats::gridCells(f.ws.grid(m), valueColumns(m))(visit);
        };
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RecordedFormats::differing(ini, nullptr, FormatRecord::Section, cells));
}
BENCHMARK(BM_CheckRecordOfFormats)->Apply(scales)->Unit(benchmark::kMillisecond);

void BM_SaveVehicle(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    f.files->openFile();
    for (auto _ : state) {
        f.ws.grid(Module::Fuel).setCell(0, 0, f.ws.grid(Module::Fuel).cell(0, 0));
        f.files->save();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveVehicle)->Apply(scales)->Unit(benchmark::kMillisecond)->Complexity();

// The look a save takes, under the set's lock, at the copy of the drivers
// kept beside the vehicle before it replaces it (another window's save in
// between is asked about): a read and a hash of the copy, against the save
// that writes it with the whole set (BM_SaveVehicle at the same size).
void BM_CheckDriverCopy(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    f.files->openFile();
    const QString copy = VehicleFileSet::fromFuelFile(f.fuelFile).driverCopyFile();
    Workspace kept;
    fillRowsByKind(kept.grid(Module::Drivers), int(state.range(0)));
    FileSetWriter writer;
    DriverDatabase::stage(writer, kept.grid(Module::Drivers), copy, nullptr);
    writer.commit();
    for (auto _ : state)
        benchmark::DoNotOptimize(DriverDatabase::stampAsItLies(copy));
    state.counters["copy_bytes"] = double(QFileInfo(copy).size());
}
BENCHMARK(BM_CheckDriverCopy)->Apply(scales)->Unit(benchmark::kMillisecond);

// The look an open takes for the copy of the drivers the vehicle's settings
// file names: a read of that file, whether the copy is another vehicle's,
// and whether it (or the name a vehicle gives it) leads out of the folder.
void BM_FindDriverCopy(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    f.files->openFile();
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(f.fuelFile);
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.driverCopyInUse());
        benchmark::DoNotOptimize(set.keepsDriverCopy());
        benchmark::DoNotOptimize(set.driverCopiesLeadingOut());
    }
}
BENCHMARK(BM_FindDriverCopy)->Apply(scales)->Unit(benchmark::kMillisecond);

// The look a save takes before it writes: whether the vehicle's folder is
// still the one it was opened from (its files there), and whether any of
// its files is a link. A few file lookups, against the save itself
// (BM_SaveVehicle at the same size).
void BM_CheckVehiclePlace(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    f.files->openFile();
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(f.fuelFile);
    VehiclePlace place;
    place.note(set);
    std::vector<FileStamp> known;
    for (Module m : VehicleModules)
        known.push_back(FileStamp::of(set.moduleFile(m)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(place.refusal(set, known));
        benchmark::DoNotOptimize(linkedVehicleFiles(set));
    }
}
BENCHMARK(BM_CheckVehiclePlace)->Apply(scales)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
