// The event waits end with an error once no event can come: a window with
// no display, a closed window, or input that ends while a wait sleeps (as
// when the display is lost). Events queued before are still taken first.
// Headless library: no display is needed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "graphics/eventqueue.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "support/errorof.h"

namespace {

struct Wait {
    const char* name;
    std::function<void()> call;
    int returnsFromQueued;  // how often it returns on the events QueuedEventsComeFirst queues
};

// clang-format off
const Wait WAITS[] = {
    {"waitForEvent", [] { GEvent e; waitForEvent(e); }, 6},
    {"waitForWindowEvent", [] { GWindowEvent e; waitForWindowEvent(e); }, 1},
    {"waitForActionEvent", [] { GActionEvent e; waitForActionEvent(e); }, 1},
    {"waitForMouseEvent", [] { GMouseEvent e; waitForMouseEvent(e); }, 3},
    {"waitForKeyEvent", [] { GKeyEvent e; waitForKeyEvent(e); }, 1},
    {"waitForClick", [] { GMouseEvent e; waitForClick(e); }, 1},
    {"waitForClick", [] { waitForClick(); }, 1},
};
// clang-format on

void PrintTo(const Wait& wait, std::ostream* out) {
    *out << wait.name;
}

class WaitsTest : public testing::TestWithParam<Wait> {
protected:
    void SetUp() override {
        GEvent stale;
        while (getNextEvent(stale)) {
        }
    }
    void TearDown() override {
        pcgraphics::resetGraphicsForTesting();
    }

    std::string expected(const std::string& reason) const {
        return std::string(GetParam().name) + ": No event can come, because " + reason;
    }
};

TEST_P(WaitsTest, WindowWithoutDisplay) {
    GWindow window(40, 30);
    EXPECT_EQ(errorOf(GetParam().call), expected("the graphics window has no display"));
}

TEST_P(WaitsTest, ClosedWindow) {
    GWindow window(40, 30);
    window.close();
    EXPECT_EQ(errorOf(GetParam().call), expected("the graphics window was closed"));
}

// What can still come is taken first; the error only when the queue is empty.
TEST_P(WaitsTest, QueuedEventsComeFirst) {
    GWindow window(40, 30);
    enqueueEvent(GWindowEvent(WINDOW_CLOSING, &window));
    enqueueEvent(GActionEvent(0, &window, "go"));
    enqueueEvent(GKeyEvent(KEY_TYPED, &window, 'k'));
    enqueueEvent(GMouseEvent(MOUSE_PRESSED, &window, 1, 2));
    enqueueEvent(GMouseEvent(MOUSE_RELEASED, &window, 1, 2));
    enqueueEvent(GMouseEvent(MOUSE_CLICKED, &window, 1, 2));
    window.close();
    int returns = 0;
    std::string message = errorOf([&] {
        for (;;) {
            GetParam().call();
            returns++;
        }
    });
    EXPECT_EQ(message, expected("the graphics window was closed"));
    EXPECT_EQ(returns, GetParam().returnsFromQueued);
    GEvent left;
    EXPECT_FALSE(getNextEvent(left));
}

// The input ends while the wait sleeps: it wakes and raises at once.
TEST_P(WaitsTest, InputEndingWakesTheWait) {
    std::thread ender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        eventqueue::endInput("the display was lost");
    });
    std::string message = errorOf(GetParam().call);
    ender.join();
    EXPECT_EQ(message, expected("the display was lost"));
}

INSTANTIATE_TEST_SUITE_P(EveryWait, WaitsTest, testing::ValuesIn(WAITS), [](const testing::TestParamInfo<Wait>& info) {
    return std::string(info.param.name) + "_" + std::to_string(info.index);
});

// A running timer still brings events when the window cannot: the wait goes
// on while it runs, and ends once it is stopped.
TEST(WaitsWithTimersTest, TimerKeepsTheWaitGoingUntilStopped) {
    GWindow window(40, 30);
    int timer = window.startTimer(5);
    GEvent tick;
    waitForEvent(tick);
    EXPECT_EQ(tick.getEventClass(), TIMER_EVENT);
    window.stopTimer(timer);
    EXPECT_EQ(errorOf([] {
                  GEvent e;
                  waitForEvent(e);
              }),
              "waitForEvent: No event can come, because the graphics window has no display");
    pcgraphics::resetGraphicsForTesting();
}

// Before any window, and again after a reset, waits sleep as they always did:
// events still come from whatever queues them.
TEST(WaitsBeforeAnyWindowTest, SleepUntilAnEventComes) {
    pcgraphics::resetGraphicsForTesting();
    std::thread producer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        enqueueEvent(GMouseEvent(MOUSE_CLICKED, nullptr, 3, 4));
    });
    GMouseEvent click;
    waitForClick(click);
    producer.join();
    EXPECT_EQ(click.toString(), "GMouseEvent:MOUSE_CLICKED(3, 4)");
}

}  // namespace
