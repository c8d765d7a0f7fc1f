// display.h: for benchmarks that need a real window. Header only.
#ifndef VELLO_BENCH_DISPLAY_H
#define VELLO_BENCH_DISPLAY_H

#include <benchmark/benchmark.h>

#include <cstdlib>

// False, with the benchmark marked skipped, when there is no X display.
inline bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return true;
    state.SkipWithError("no display: run under tests/support/with-xvfb");
    for (auto _ : state) {
    }
    return false;
}

#endif
