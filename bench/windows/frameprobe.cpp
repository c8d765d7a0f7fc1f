// frameprobe: animation_bench's frame as a program, for systems without
// Google Benchmark (the Windows build under Wine): a 16 ms timer; on each
// tick the window is cleared, 10 000 short lines are drawn in changing
// colours and the window is repainted. After 200 frames it writes
// "frame_ms <median> <95th percentile>" and ends. wine_bench runs it on
// both systems.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animationframe.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"

using namespace animationframe;

namespace {

const int FRAMES = 200;

}  // namespace

int applicationMain() {
    const std::vector<Line> lines = makeLines();
    const std::vector<std::string> palette = makePalette();
    GWindow window(WIDTH, HEIGHT);
    int timer = window.startTimer(PERIOD_MS);
    std::vector<double> frameMs;
    for (int frame = 0; frame < FRAMES; frame++) {
        awaitTick();
        auto start = std::chrono::steady_clock::now();
        drawFrame(window, lines, palette, frame);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    window.stopTimer(timer);
    std::printf("frame_ms %.3f %.3f\n", percentile(frameMs, 0.5), percentile(frameMs, 0.95));
    std::fflush(stdout);
    window.close();
    return 0;
}
