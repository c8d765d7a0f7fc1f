// animationframe.h: the frame of a learner's animation, shared by the
// native benchmark (animation_bench.cpp) and its page (bench/web), so both
// sides of the comparison draw exactly the same: the window cleared, 10 000
// short lines in changing colours, a repaint. Header only.
#ifndef VELLO_BENCH_ANIMATIONFRAME_H
#define VELLO_BENCH_ANIMATIONFRAME_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

namespace animationframe {

const int WIDTH = 800;
const int HEIGHT = 600;
const int LINES = 10000;
const int PERIOD_MS = 16;
const int TICKS = 600;

struct Line {
    double x, y, dx, dy;
};

inline std::vector<Line> makeLines() {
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
inline std::vector<std::string> makePalette() {
    std::vector<std::string> palette;
    for (int i = 0; i < 64; i++) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", (i * 4) & 0xFF, (255 - i * 4) & 0xFF, (i * 16) & 0xFF);
        palette.push_back(text);
    }
    return palette;
}

// Waits for the next tick of the frame timer; its time.
inline double awaitTick() {
    GEvent e;
    do {
        waitForEvent(e);
    } while (e.getEventClass() != TIMER_EVENT);
    return e.getEventTime();
}

inline void drawFrame(GWindow& window, const std::vector<Line>& lines, const std::vector<std::string>& palette,
                      int frame) {
    window.clear();
    for (int i = 0; i < LINES; i++) {
        const Line& l = lines[i];
        double x = l.x + frame * l.dx * 0.25, y = l.y + frame * l.dy * 0.25;
        window.setColor(palette[(i + frame) % palette.size()]);
        window.drawLine(x, y, x + l.dx, y + l.dy);
    }
    window.repaint();
}

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[i];
}

// Ticks late by a whole period or more (dropped) and early by half (doubled).
inline void countTickGaps(const std::vector<double>& tickTimes, int& dropped, int& doubled) {
    dropped = 0;
    doubled = 0;
    for (size_t i = 1; i < tickTimes.size(); i++) {
        double gap = tickTimes[i] - tickTimes[i - 1];
        if (gap >= 1.5 * PERIOD_MS) dropped += static_cast<int>(std::lround(gap / PERIOD_MS)) - 1;
        if (gap <= 0.5 * PERIOD_MS) doubled++;
    }
}

}  // namespace animationframe

#endif
