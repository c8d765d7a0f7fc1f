// frameprobe: animation_bench's frame as a program, for systems without
// Google Benchmark (the Windows build under Wine): a 16 ms timer; on each
// tick the window is cleared, 10 000 short lines are drawn in changing
// colours and the window is repainted. After 200 frames it writes
// "frame_ms <median> <95th percentile>" and ends. wine_bench runs it on
// both systems.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;
const int LINES = 10000;
const int PERIOD_MS = 16;
const int FRAMES = 200;

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)))];
}

}  // namespace

int applicationMain() {
    struct Line {
        double x, y, dx, dy;
    };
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
    std::vector<std::string> palette;
    for (int i = 0; i < 64; i++) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", (i * 4) & 0xFF, (255 - i * 4) & 0xFF, (i * 16) & 0xFF);
        palette.push_back(text);
    }
    GWindow window(WIDTH, HEIGHT);
    int timer = window.startTimer(PERIOD_MS);
    std::vector<double> frameMs;
    for (int frame = 0; frame < FRAMES; frame++) {
        GEvent e;
        do {
            waitForEvent(e);
        } while (e.getEventClass() != TIMER_EVENT);
        auto start = std::chrono::steady_clock::now();
        window.clear();
        for (int i = 0; i < LINES; i++) {
            const Line& l = lines[i];
            double x = l.x + frame * l.dx * 0.25, y = l.y + frame * l.dy * 0.25;
            window.setColor(palette[(i + frame) % palette.size()]);
            window.drawLine(x, y, x + l.dx, y + l.dy);
        }
        window.repaint();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    window.stopTimer(timer);
    std::printf("frame_ms %.3f %.3f\n", percentile(frameMs, 0.5), percentile(frameMs, 0.95));
    std::fflush(stdout);
    window.close();
    return 0;
}
