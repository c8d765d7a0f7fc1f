// Timers of a window without a screen (the headless backend): the same ticks,
// ids and stop as on the screen, so a program without a display still runs.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "graphics/eventqueue.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"

namespace {

// Waits for the next timer event on the real clock, at most 2 s (only
// against a hang); false when none came.
bool nextTick(GTimerEvent& tick, int timeoutMs = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        GEvent e;
        if (getNextEvent(e) && e.getEventClass() == TIMER_EVENT) {
            tick = GTimerEvent(e);
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

// Moves the test clock on by ms and takes the ticks that came due, by id:
// once the clock has moved, they are all queued.
std::map<int, int> ticksAfter(double ms) {
    pcgraphics::advanceTestClock(ms);
    std::map<int, int> ticks;
    GEvent e;
    while (getNextEvent(e)) {
        if (e.getEventClass() == TIMER_EVENT) ticks[GTimerEvent(e).getTimerId()]++;
    }
    return ticks;
}

class HeadlessTimers : public testing::Test {
protected:
    void SetUp() override {
        static int token;
        applicationStarted = true;
        programInstance = &token;
        pcgraphics::useHeadlessBackend(true);
        eventqueue::resetForTesting();
    }
    void TearDown() override {
        pcgraphics::resetGraphicsForTesting();
        pcgraphics::useHeadlessBackend(false);
        pcgraphics::useTestClock(false);
    }
};

// On the real clock: ticks come with their ids until stopped.
TEST_F(HeadlessTimers, TickWithTheirIdsUntilStopped) {
    GWindow window(100, 100);
    int a = window.startTimer(10);
    int b = window.startTimer(25);
    int ticksOfA = 0, ticksOfB = 0;
    while (ticksOfB < 4) {
        GTimerEvent tick;
        ASSERT_TRUE(nextTick(tick));
        ASSERT_TRUE(tick.getTimerId() == a || tick.getTimerId() == b) << tick.getTimerId();
        (tick.getTimerId() == a ? ticksOfA : ticksOfB)++;
    }
    EXPECT_GT(ticksOfA, ticksOfB);
    window.stopTimer(a);
    GTimerEvent tick;
    ASSERT_TRUE(nextTick(tick));
    EXPECT_EQ(tick.getTimerId(), b);
    window.close();  // stops b as well, and takes its queued tick away
    GEvent e;
    EXPECT_FALSE(getNextEvent(e)) << e.toString();
}

// On the test clock: each tick is due at start + n * period, never early;
// a program that takes no ticks gets one per timer, not a burst; ticks
// missed by whole periods are skipped.
TEST_F(HeadlessTimers, KeepToTheirSchedule) {
    pcgraphics::useTestClock(true);
    GWindow window(100, 100);
    int a = window.startTimer(10);
    int b = window.startTimer(25);
    EXPECT_EQ(ticksAfter(9), (std::map<int, int>{}));
    EXPECT_EQ(ticksAfter(1), (std::map<int, int>{{a, 1}}));
    EXPECT_EQ(ticksAfter(10), (std::map<int, int>{{a, 1}}));
    EXPECT_EQ(ticksAfter(4), (std::map<int, int>{}));
    EXPECT_EQ(ticksAfter(1), (std::map<int, int>{{b, 1}}));
    // 25 -> 100: a is due at 30 .. 100, b at 50, 75, 100: one tick each.
    EXPECT_EQ(ticksAfter(75), (std::map<int, int>{{a, 1}, {b, 1}}));
    // The schedule goes on from start + n * period: the next are at 110 and 125.
    EXPECT_EQ(ticksAfter(9), (std::map<int, int>{}));
    EXPECT_EQ(ticksAfter(1), (std::map<int, int>{{a, 1}}));
    window.stopTimer(a);
    EXPECT_EQ(ticksAfter(15), (std::map<int, int>{{b, 1}}));
    window.close();  // stops b as well
    EXPECT_EQ(ticksAfter(100), (std::map<int, int>{}));
}

}  // namespace
