#pragma once
// The smoke run of the benchmarks (FQ_BENCH_SMOKE set, as the test command
// runs them): every benchmark once, at its smallest size only, so that a
// crash or an exception in a benchmark fails the tests within seconds.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

inline bool benchSmoke() {
    static const bool smoke = std::getenv("FQ_BENCH_SMOKE") != nullptr;
    return smoke;
}

// Adds the sizes in order; the smoke run takes the first, or `smokeSize`
// when one is given.
inline void addSizes(benchmark::internal::Benchmark *b, std::initializer_list<int64_t> sizes,
                     int64_t smokeSize = 0) {
    if (benchSmoke()) {
        b->Arg(smokeSize > 0 ? smokeSize : *sizes.begin());
        return;
    }
    for (int64_t n : sizes)
        b->Arg(n);
}

// Runs the benchmarks the command line selects (a QCoreApplication must exist).
inline void runBenchmarks(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// min / median / max of a figure over the rounds of a run (zeros when none).
struct Spread {
    double min = 0, median = 0, max = 0;
};
inline Spread spread(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}
