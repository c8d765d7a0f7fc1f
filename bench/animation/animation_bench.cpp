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

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;
const int LINES = 10000;
const int PERIOD_MS = 16;
const int TICKS = 600;

struct Line {
    double x, y, dx, dy;
};

std::vector<Line> makeLines() {
    std::vector<Line> lines;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int i = 0; i < LINES; i++) {
        lines.push_back(Line{static_cast<double>(next() % WIDTH), static_cast<double>(next() % HEIGHT),
                             static_cast<double>(next() % 13) - 6, static_cast<double>(next() % 13) - 6});
    }
    return lines;
}

// A colour wheel of "#RRGGBB" texts, as a program would keep them.
std::vector<std::string> makePalette() {
    std::vector<std::string> palette;
    for (int i = 0; i < 64; i++) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", (i * 4) & 0xFF, (255 - i * 4) & 0xFF, (i * 16) & 0xFF);
        palette.push_back(text);
    }
    return palette;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[i];
}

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
            GEvent e;
            do {
                waitForEvent(e);
            } while (e.getEventClass() != TIMER_EVENT);
            tickTimes.push_back(e.getEventTime());
            auto start = std::chrono::steady_clock::now();
            window.clear();
            for (int i = 0; i < LINES; i++) {
                const Line& l = lines[i];
                double x = l.x + frame * l.dx * 0.25, y = l.y + frame * l.dy * 0.25;
                window.setColor(palette[(i + frame) % palette.size()]);
                window.drawLine(x, y, x + l.dx, y + l.dy);
            }
            window.repaint();
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            frameMs.push_back(seconds * 1000);
            frame++;
        }
        window.stopTimer(timer);
    }
    pcgraphics::resetGraphicsForTesting();
    int dropped = 0, doubled = 0;
    for (size_t i = 1; i < tickTimes.size(); i++) {
        double gap = tickTimes[i] - tickTimes[i - 1];
        if (gap >= 1.5 * PERIOD_MS) dropped += static_cast<int>(std::lround(gap / PERIOD_MS)) - 1;
        if (gap <= 0.5 * PERIOD_MS) doubled++;
    }
    state.counters["median_ms"] = percentile(frameMs, 0.5);
    state.counters["p95_ms"] = percentile(frameMs, 0.95);
    state.counters["max_ms"] = percentile(frameMs, 1.0);
    state.counters["dropped"] = dropped;
    state.counters["doubled"] = doubled;
}
BENCHMARK(BM_AnimationFrame)->Iterations(TICKS)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
