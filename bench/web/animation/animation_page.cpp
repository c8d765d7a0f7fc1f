// animation_page.cpp: the animation frame of bench/animation as a page: on
// each tick of a 16 ms timer the window is cleared, 10 000 lines are drawn
// and it is repainted. The figures are written as one line for
// bench/web/animation-frame.mjs, which runs the native benchmark beside it.
#include <chrono>
#include <iostream>
#include <vector>

#include "animation/animationframe.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"

using namespace animationframe;

int applicationMain() {
    const std::vector<Line> lines = makeLines();
    const std::vector<std::string> palette = makePalette();
    std::vector<double> frameMs, tickTimes;
    // At once, so a page's time to its first output is not the whole run.
    std::cout << "drawing " << TICKS << " frames" << std::endl;
    GWindow window(WIDTH, HEIGHT);
    int timer = window.startTimer(PERIOD_MS);
    for (int frame = 0; frame < TICKS; frame++) {
        tickTimes.push_back(awaitTick());
        auto start = std::chrono::steady_clock::now();
        drawFrame(window, lines, palette, frame);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    window.stopTimer(timer);
    int dropped = 0, doubled = 0;
    countTickGaps(tickTimes, dropped, doubled);
    std::cout << "frames " << TICKS << " median_ms " << percentile(frameMs, 0.5) << " p95_ms "
              << percentile(frameMs, 0.95) << " max_ms " << percentile(frameMs, 1.0) << " dropped " << dropped
              << " doubled " << doubled << std::endl;
    return 0;
}
