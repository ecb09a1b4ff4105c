// Opening and saving a large vehicle: 100,000 refuellings and 10,000 rows in
// every other module. Time should grow linearly with the rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "benchvehicle.h"
#include "corebench.h"
#include "platform/platform.h"
#include "storage/vehiclefiles.h"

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
} // namespace

int main(int argc, char **argv) {
    return runCoreBenchmarks(argc, argv);
}
