// bench_drawing: the cost of GWindow::drawLine per segment (colour change,
// rounding, lock, rasteriser and changed-area bookkeeping) against the bare
// rasteriser on the same segments, the same segments with a wide pen, the
// animation frame's drawing, the repaint round trip, and setPixel and
// getPixel over a whole window against an SDL2 surface loop (when SDL2 is
// there).
#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "animation/animationframe.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/platform.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/display.h"

#ifdef VELLO_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

struct Segment {
    double x0, y0, x1, y1;
    std::string color;
};

// The segments of the full recursive tree, in drawing order.
void collectTree(std::vector<Segment>& out, int order, double x, double y, double length, double direction) {
    if (order < 0) return;
    double x1 = x + length * cosDegrees(direction);
    double y1 = y - length * sinDegrees(direction);
    out.push_back(Segment{x, y, x1, y1, order <= 1 ? "#2e8b57" : "#8b7765"});
    for (int i = -3; i <= 3; i++) collectTree(out, order - 1, x1, y1, length * 0.7, direction + 15 * i);
}

void prepare() {
    static int token;
    applicationStarted = true;
    programInstance = &token;
}

const std::vector<Segment>& treeSegments() {
    static std::vector<Segment> segments = [] {
        std::vector<Segment> s;
        collectTree(s, 5, 300, 600, 150, 90);
        return s;
    }();
    return segments;
}

// The reference: the same segments, rounded, written by the rasteriser
// alone into the same kind of pixels (a headless window's image, so both
// loops write memory of the same kind).
void BM_BareRasterizer(benchmark::State& state) {
    prepare();
    pcgraphics::useHeadlessBackend(true);
    const std::vector<Segment>& segments = treeSegments();
    {
        GWindow window(600, 600);
        pcgraphics::RawImage p = pcgraphics::rawImageForBenchmarks();
        for (auto _ : state) {
            for (const Segment& s : segments) {
                std::uint32_t px = s.color[1] == '2' ? 0xFF2E8B57u : 0xFF8B7765u;
                pcgraphics::rasterizeLine(p.pixels, p.stride, 600, 600, pcgraphics::roundPixel(s.x0),
                                          pcgraphics::roundPixel(s.y0), pcgraphics::roundPixel(s.x1),
                                          pcgraphics::roundPixel(s.y1), px);
            }
            benchmark::ClobberMemory();
        }
    }
    pcgraphics::resetGraphicsForTesting();
    state.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_BareRasterizer)->Unit(benchmark::kMicrosecond);

// Draws the tree's segments through GWindow at a pen width, once per iteration.
void drawTreeThroughGWindow(benchmark::State& state, double width) {
    prepare();
    pcgraphics::useHeadlessBackend(true);
    const std::vector<Segment>& segments = treeSegments();
    {
        GWindow window(600, 600);
        window.setLineWidth(width);
        for (auto _ : state) {
            for (const Segment& s : segments) {
                window.setColor(s.color);
                window.drawLine(s.x0, s.y0, s.x1, s.y1);
            }
        }
    }
    pcgraphics::resetGraphicsForTesting();
    state.counters["segments"] = static_cast<double>(segments.size());
}

void BM_GWindowTree(benchmark::State& state) {
    drawTreeThroughGWindow(state, 1);
}
BENCHMARK(BM_GWindowTree)->Unit(benchmark::kMicrosecond);

// The same tree with a wider pen (the argument): the round pen's path beside
// the one-pixel one above.
void BM_GWindowTreeWide(benchmark::State& state) {
    drawTreeThroughGWindow(state, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_GWindowTreeWide)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

// The animation frame's drawing alone (clear, 10 000 short lines in 64
// colours given as texts) on the headless image: the main thread's share of
// the frame, without a window or the paint.
void BM_AnimationDrawing(benchmark::State& state) {
    prepare();
    pcgraphics::useHeadlessBackend(true);
    const std::vector<animationframe::Line> lines = animationframe::makeLines();
    const std::vector<std::string> palette = animationframe::makePalette();
    {
        GWindow window(animationframe::WIDTH, animationframe::HEIGHT);
        int frame = 0;
        for (auto _ : state) animationframe::drawFrame(window, lines, palette, frame++ % animationframe::TICKS);
    }
    pcgraphics::resetGraphicsForTesting();
}
BENCHMARK(BM_AnimationDrawing)->Unit(benchmark::kMicrosecond);

// Both loops in turn on the same image, so that load from elsewhere on the
// machine hits them alike; `ratio` is GWindow time over bare time (target <= 1.5).
void BM_TreeRatio(benchmark::State& state) {
    prepare();
    pcgraphics::useHeadlessBackend(true);
    const std::vector<Segment>& segments = treeSegments();
    double bareSeconds = 0, windowSeconds = 0;
    {
        GWindow window(600, 600);
        pcgraphics::RawImage p = pcgraphics::rawImageForBenchmarks();
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            for (const Segment& s : segments) {
                std::uint32_t px = s.color[1] == '2' ? 0xFF2E8B57u : 0xFF8B7765u;
                pcgraphics::rasterizeLine(p.pixels, p.stride, 600, 600, pcgraphics::roundPixel(s.x0),
                                          pcgraphics::roundPixel(s.y0), pcgraphics::roundPixel(s.x1),
                                          pcgraphics::roundPixel(s.y1), px);
            }
            benchmark::ClobberMemory();
            auto t1 = std::chrono::steady_clock::now();
            for (const Segment& s : segments) {
                window.setColor(s.color);
                window.drawLine(s.x0, s.y0, s.x1, s.y1);
            }
            benchmark::ClobberMemory();
            auto t2 = std::chrono::steady_clock::now();
            bareSeconds += std::chrono::duration<double>(t1 - t0).count();
            windowSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    pcgraphics::resetGraphicsForTesting();
    state.counters["ratio"] = bareSeconds > 0 ? windowSeconds / bareSeconds : 0;
}
BENCHMARK(BM_TreeRatio)->Unit(benchmark::kMicrosecond);

void BM_RepaintRoundTrip(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    prepare();
    pcgraphics::useHeadlessBackend(false);
    {
        GWindow window(500, 300);
        int i = 0;
        for (auto _ : state) {
            window.fillRect(i % 400, 10, 20, 20);
            window.repaint();
            i++;
        }
    }
    pcgraphics::resetGraphicsForTesting();
}
BENCHMARK(BM_RepaintRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_RepaintNothingChanged(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    prepare();
    pcgraphics::useHeadlessBackend(false);
    {
        GWindow window(500, 300);
        for (auto _ : state) window.repaint();
    }
    pcgraphics::resetGraphicsForTesting();
}
BENCHMARK(BM_RepaintNothingChanged)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

#ifdef VELLO_HAVE_SDL2

const int PIXELS_W = 650;
const int PIXELS_H = 350;

// A learner's putpixel and getpixel on an SDL surface, the peer of ours;
// getpixel answers the colour as a number, as getPixel does.
void sdlPut(SDL_Surface* s, int x, int y, Uint32 colour) {
    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = colour;
}
int sdlGet(const SDL_Surface* s, int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b);
    return r << 16 | g << 8 | b;
}

// Every pixel of a 650 x 350 window written and then shown (`write`), or
// read (`read`), through GWindow and through an SDL2 window surface in
// turn, on one display; `ratio` is ours over SDL's (target <= 1.5).
// `sdl_gl` 1 asks SDL for what it does by default where it finds OpenGL:
// showing the surface through it (under Xvfb Mesa's software rasteriser,
// whose threads then run beside the next round); 0 makes it put the surface
// with MIT-SHM as we do, and its loop, inlined by the compiler, becomes one
// vector store after another.
void BM_PixelLoopRatio(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    const bool write = state.range(0) == 1;
    prepare();
    pcgraphics::useHeadlessBackend(false);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, state.range(1) == 1 ? "1" : "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("SDL cannot start its video");
        return;
    }
    SDL_Window* sdlWindow = SDL_CreateWindow("sdl peer", 0, 0, PIXELS_W, PIXELS_H, 0);
    SDL_Surface* surface = sdlWindow != nullptr ? SDL_GetWindowSurface(sdlWindow) : nullptr;
    if (surface == nullptr) {
        state.SkipWithError("SDL has no window surface");
        SDL_Quit();
        return;
    }
    double oursSeconds = 0, peerSeconds = 0, showSeconds = 0;
    long long sum = 0;
    {
        GWindow window(PIXELS_W, PIXELS_H);
        window.setColor("#336699");
        Uint32 colour = SDL_MapRGB(surface->format, 0x33, 0x66, 0x99);
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            for (int y = 0; y < PIXELS_H; y++) {
                for (int x = 0; x < PIXELS_W; x++) {
                    if (write) {
                        window.setPixel(x, y);
                    } else {
                        sum += window.getPixel(x, y);
                    }
                }
            }
            auto shown = std::chrono::steady_clock::now();
            if (write) window.repaint();
            auto t1 = std::chrono::steady_clock::now();
            showSeconds += std::chrono::duration<double>(t1 - shown).count();
            SDL_LockSurface(surface);
            for (int y = 0; y < PIXELS_H; y++) {
                for (int x = 0; x < PIXELS_W; x++) {
                    if (write) {
                        sdlPut(surface, x, y, colour);
                    } else {
                        sum += sdlGet(surface, x, y);
                    }
                }
            }
            SDL_UnlockSurface(surface);
            if (write) SDL_UpdateWindowSurface(sdlWindow);
            auto t2 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(sum);
            oursSeconds += std::chrono::duration<double>(t1 - t0).count();
            peerSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    pcgraphics::resetGraphicsForTesting();
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
    double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = n > 0 ? oursSeconds * 1000 / n : 0;
    state.counters["sdl_ms"] = n > 0 ? peerSeconds * 1000 / n : 0;
    // Of ours, the repaint that shows the pixels.
    if (write) state.counters["show_ms"] = n > 0 ? showSeconds * 1000 / n : 0;
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}
BENCHMARK(BM_PixelLoopRatio)
    ->ArgNames({"write", "sdl_gl"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

#endif

}  // namespace

BENCHMARK_MAIN();
