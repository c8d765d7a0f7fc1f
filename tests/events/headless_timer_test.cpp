// Timers of a window without a screen (the headless backend): the same ticks,
// ids and stop as on the screen, so a program without a display still runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graphics/eventqueue.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"

namespace {

// Waits for the next timer event, at most 2 s; false when none came.
bool nextTick(GTimerEvent& tick, int timeoutMs = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        GEvent e;
        if (getNextEvent(e) && e.getEventClass() == TIMER_EVENT) {
            tick = GTimerEvent(e);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(HeadlessTimers, TickWithTheirIdsUntilStopped) {
    static int token;
    applicationStarted = true;
    programInstance = &token;
    pcgraphics::useHeadlessBackend(true);
    eventqueue::resetForTesting();
    {
        GWindow window(100, 100);
        int a = window.startTimer(10);
        int b = window.startTimer(25);
        int ticksOfA = 0, ticksOfB = 0;
        double start = GEvent().getEventTime();
        while (ticksOfB < 4) {
            GTimerEvent tick;
            ASSERT_TRUE(nextTick(tick));
            ASSERT_TRUE(tick.getTimerId() == a || tick.getTimerId() == b) << tick.getTimerId();
            (tick.getTimerId() == a ? ticksOfA : ticksOfB)++;
        }
        EXPECT_GT(ticksOfA, ticksOfB);
        // The fourth 25 ms tick is not early.
        EXPECT_GE(GEvent().getEventTime() - start, 4 * 25 - 1);
        window.stopTimer(a);
        GTimerEvent tick;
        ASSERT_TRUE(nextTick(tick));
        EXPECT_EQ(tick.getTimerId(), b);
        window.close();  // stops b as well
        EXPECT_FALSE(nextTick(tick, 200));
    }
    pcgraphics::resetGraphicsForTesting();
    pcgraphics::useHeadlessBackend(false);
}

}  // namespace
