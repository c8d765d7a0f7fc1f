// waits_bench: waitForClick when mouse moves are queued before the click, as
// when the user moves the pointer while the program computes. The program
// has drawn a line since its last repaint; then PAIRS pairs of MOUSE_MOVED
// and a press, release and click are queued, and waitForClick takes them
// all. Against the floor: the same events taken with getNextMouseEvent, which
// neither waits nor repaints. flushes_per_wait counts the synchronous
// repaints a wait asked for. Target: 300 pairs in at most 5 ms. Run it under
// tests/support/with-xvfb; without a display it is skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/display.h"

namespace {

GWindow* openWindow() {
    static int token;
    programInstance = &token;
    applicationStarted = true;
    // One window for every benchmark and repetition: a process has only one.
    static GWindow* window = new GWindow(600, 600);
    return window;
}

// Draws a line as the program would between its waits, then queues the
// moves and the click.
void drawAndQueue(GWindow& window, int pairs, int round) {
    window.drawLine(10, 10 + round % 500, 500, 10 + round % 500);
    for (int i = 0; i < pairs; i++) {
        enqueueEvent(GMouseEvent(MOUSE_MOVED, &window, 100, 100));
        enqueueEvent(GMouseEvent(MOUSE_MOVED, &window, 101, 100));
    }
    enqueueEvent(GMouseEvent(MOUSE_PRESSED, &window, 101, 100));
    enqueueEvent(GMouseEvent(MOUSE_RELEASED, &window, 101, 100));
    enqueueEvent(GMouseEvent(MOUSE_CLICKED, &window, 101, 100));
}

void BM_WaitForClickAfterQueuedMoves(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    GWindow& window = *openWindow();
    window.repaint();
    int pairs = static_cast<int>(state.range(0));
    int round = 0;
    int flushesBefore = pcgraphics::flushRequestCount();
    for (auto _ : state) {
        drawAndQueue(window, pairs, round++);
        auto start = std::chrono::steady_clock::now();
        waitForClick();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["flushes_per_wait"] =
        static_cast<double>(pcgraphics::flushRequestCount() - flushesBefore) / static_cast<double>(round);
}
BENCHMARK(BM_WaitForClickAfterQueuedMoves)
    ->Arg(150)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

void BM_TakeTheSameEventsWithoutWaiting(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    GWindow& window = *openWindow();
    window.repaint();
    int pairs = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        drawAndQueue(window, pairs, round++);
        auto start = std::chrono::steady_clock::now();
        GMouseEvent e;
        while (getNextMouseEvent(e) && e.getEventType() != MOUSE_CLICKED) {
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_TakeTheSameEventsWithoutWaiting)
    ->Arg(150)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
