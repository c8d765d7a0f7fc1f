// animation_bench: the frame loop of a learner's animation. A 16 ms timer
// ticks; on each tick the program clears the window, draws 10 000 short
// lines in changing colours and repaints. Reports the frame time (clear to
// repaint done; median, 95th percentile, worst) and how many ticks came
// late by a whole period (dropped) or early by half a period (doubled) over
// 600 ticks. Target: median at most 8 ms, nothing dropped or doubled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/animationframe.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"

namespace {

using namespace animationframe;

void BM_AnimationFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display: run under tests/support/with-xvfb");
        for (auto _ : state) {
        }
        return;
    }
    static int token;
    applicationStarted = true;
    programInstance = &token;
    const std::vector<Line> lines = makeLines();
    const std::vector<std::string> palette = makePalette();
    std::vector<double> frameMs;
    std::vector<double> tickTimes;
    {
        GWindow window(WIDTH, HEIGHT);
        int timer = window.startTimer(PERIOD_MS);
        int frame = 0;
        for (auto _ : state) {
            tickTimes.push_back(awaitTick());
            auto start = std::chrono::steady_clock::now();
            drawFrame(window, lines, palette, frame);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            frameMs.push_back(seconds * 1000);
            frame++;
        }
        window.stopTimer(timer);
    }
    pcgraphics::resetGraphicsForTesting();
    int dropped = 0, doubled = 0;
    countTickGaps(tickTimes, dropped, doubled);
    state.counters["median_ms"] = percentile(frameMs, 0.5);
    state.counters["p95_ms"] = percentile(frameMs, 0.95);
    state.counters["max_ms"] = percentile(frameMs, 1.0);
    state.counters["dropped"] = dropped;
    state.counters["doubled"] = doubled;
}
BENCHMARK(BM_AnimationFrame)->Iterations(TICKS)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
