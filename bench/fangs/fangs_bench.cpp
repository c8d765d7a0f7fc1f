// The fang search against the direct search that builds every arrangement.
// Ten digits without fangs (1234567890) is the worst case: every arrangement
// of the direct search is tried.
#include "vampire.h"

#include "fangs_baseline.h"

#include <benchmark/benchmark.h>

namespace {

template <bool (*search)(int, int&, int&)>
void runSearch(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int fang1 = 0, fang2 = 0;
        bool found = search(n, fang1, fang2);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(fang1);
        benchmark::DoNotOptimize(fang2);
    }
}

void BM_DirectSearch(benchmark::State& state) {
    runSearch<baseline::isVampire>(state);
}
void BM_FangSearch(benchmark::State& state) {
    runSearch<isVampire>(state);
}

}  // namespace

BENCHMARK(BM_DirectSearch)->Arg(1234567890)->Arg(1426519237)->Arg(125460)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FangSearch)->Arg(1234567890)->Arg(1426519237)->Arg(125460)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
