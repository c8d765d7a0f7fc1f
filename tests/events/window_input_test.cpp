// Keys, timers and the close request through the real GTK window under
// Xvfb: keys typed with xdotool, ticks of real timers, and a WM_DELETE_WINDOW
// message sent as a window manager sends it (requestClose). Drives GWindow
// from the test's main thread. xdotool stays here for what the harness
// (tools/harness) does not do: a key held down and let go as separate steps
// (keydown/keyup), chords typed with a delay in xdotool's order of letting
// the modifiers go (the modifier tests assert that order), and a button
// pressed and released as separate steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/eventqueue.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/errorof.h"
#include "support/guiprocess.h"

namespace {

const char* const PROGRAM = "events_input_test";

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "failed: " << command;
}

std::string firstWord(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

// The id of a visible window with exactly this name, or "" after the time.
std::string findWindow(const std::string& name, int seconds = 5) {
    return firstWord(commandOutput("timeout " + std::to_string(seconds) +
                                   " xdotool search --sync --onlyvisible --name '^" + name + "$' 2>/dev/null"));
}

// Takes events of `wanted` class until `count` have come or the time (5 s
// unless given) has passed; other classes are dropped. `arrivals`, when
// given, gets the monotonic time each was taken at, in ms since `since`.
std::vector<GEvent> takeEvents(int wanted, size_t count, int timeoutMs = 5000, std::vector<double>* arrivals = nullptr,
                               std::chrono::steady_clock::time_point since = {}) {
    std::vector<GEvent> events;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
        GEvent e;
        if (getNextEvent(e)) {
            if (e.getEventClass() != wanted) continue;
            events.push_back(e);
            if (arrivals != nullptr) {
                arrivals->push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count());
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return events;
}

std::vector<std::string> texts(const std::vector<GEvent>& events) {
    std::vector<std::string> out;
    for (const GEvent& e : events) out.push_back(e.toString());
    return out;
}

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        static int token;
        applicationStarted = true;
        programInstance = &token;
        pcgraphics::useHeadlessBackend(false);
        window.reset(new GWindow(300, 200));
        id = findWindow("Graphics Window");
        ASSERT_NE(id, "");
        // The pointer in the window gives it the keyboard (no window manager).
        run("xdotool mousemove 0 0 mousemove --sync --window " + id + " 150 150 windowfocus --sync " + id);
        eventqueue::resetForTesting();
    }

    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
        eventqueue::resetForTesting();
    }

    std::unique_ptr<GWindow> window;
    std::string id;
};

TEST_F(WindowInput, TypedKeysArriveAsPressTypedRelease) {
    run("xdotool key --delay 30 a shift+b Left Return");
    std::vector<GEvent> keys = takeEvents(KEY_EVENT, 11);
    EXPECT_EQ(texts(keys),
              (std::vector<std::string>{
                  "GKeyEvent:KEY_PRESSED('a')", "GKeyEvent:KEY_TYPED('a')", "GKeyEvent:KEY_RELEASED('a')",
                  "GKeyEvent:KEY_PRESSED('B')", "GKeyEvent:KEY_TYPED('B')", "GKeyEvent:KEY_RELEASED('B')",
                  "GKeyEvent:KEY_PRESSED('\\0')", "GKeyEvent:KEY_RELEASED('\\0')", "GKeyEvent:KEY_PRESSED('\\12')",
                  "GKeyEvent:KEY_TYPED('\\12')", "GKeyEvent:KEY_RELEASED('\\12')"}));
    ASSERT_EQ(keys.size(), 11u);
    const int codes[] = {'a', 'a', 'a', 'B', 'B', 'B', LEFT_ARROW_KEY, LEFT_ARROW_KEY, ENTER_KEY, ENTER_KEY, ENTER_KEY};
    for (size_t i = 0; i < keys.size(); i++) {
        GKeyEvent k(keys[i]);
        EXPECT_EQ(k.getKey(), codes[i]) << i;
        // Modifiers are those held at each event (xdotool lets Shift go first).
        if (i != 5) {
            EXPECT_EQ(k.isShiftKeyDown(), i == 3 || i == 4) << i;
        }
        EXPECT_FALSE(k.isControlKeyDown()) << i;
        EXPECT_EQ(k.getGWindow(), window.get()) << i;
    }
}

TEST_F(WindowInput, ModifiersAndFunctionKeys) {
    run("xdotool key --delay 30 ctrl+c alt+q F10 Escape");
    std::vector<GEvent> keys = takeEvents(KEY_EVENT, 11);
    ASSERT_EQ(keys.size(), 11u) << ::testing::PrintToString(texts(keys));
    GKeyEvent ctrlC(keys[0]), altQ(keys[3]), f10(keys[6]), escape(keys[9]);
    EXPECT_EQ(ctrlC.getKey(), 'c');
    EXPECT_TRUE(ctrlC.isControlKeyDown());
    EXPECT_EQ(altQ.getKey(), 'q');
    EXPECT_TRUE(altQ.isAltKeyDown());
    EXPECT_FALSE(altQ.isControlKeyDown());
    // F10 reaches the program instead of opening the menu bar.
    EXPECT_EQ(f10.getKey(), F10_KEY);
    EXPECT_EQ(GKeyEvent(keys[7]).getEventType(), KEY_RELEASED);
    EXPECT_EQ(escape.getKey(), ESCAPE_KEY);
    EXPECT_EQ(escape.getEventType(), KEY_TYPED);
}

// Alt+F is the File menu's shortcut: the menu opens (its drop-down is a
// window named after the program) and the program sees no key of it.
TEST_F(WindowInput, MenuShortcutsStillOpenTheMenu) {
    run("xdotool key alt+f");
    std::string menu = findWindow(PROGRAM);
    EXPECT_NE(menu, "");
    run("xdotool key Escape");
    for (int i = 0; i < 50 && !findWindow(PROGRAM, 1).empty(); i++) sleepMs(100);
    run("xdotool key --delay 30 z");
    std::vector<GEvent> keys = takeEvents(KEY_EVENT, 3);
    EXPECT_EQ(texts(keys), (std::vector<std::string>{"GKeyEvent:KEY_PRESSED('z')", "GKeyEvent:KEY_TYPED('z')",
                                                     "GKeyEvent:KEY_RELEASED('z')"}));
}

// 50 ms ticks for 2 s: 40 on their schedule (none early, none lost to
// drift), every one with the timer's id; after stopTimer none comes. Times
// are the monotonic clock's, as the timers' own (the schedule's arithmetic
// is tested on the test clock with the headless timers).
TEST_F(WindowInput, ATimerTicksOnScheduleUntilStopped) {
    auto start = std::chrono::steady_clock::now();
    double previous = GEvent().getEventTime();
    int timer = window->startTimer(50);
    EXPECT_GE(timer, 1);
    std::vector<double> arrived;
    std::vector<GEvent> ticks = takeEvents(TIMER_EVENT, 40, 5000, &arrived, start);
    ASSERT_EQ(ticks.size(), 40u);
    for (size_t i = 0; i < ticks.size(); i++) {
        GTimerEvent t(ticks[i]);
        EXPECT_EQ(t.getTimerId(), timer);
        EXPECT_EQ(t.getEventType(), TIMER_TICKED);
        EXPECT_EQ(t.toString(), "GTimerEvent:TIMER_TICKED()");
        EXPECT_GE(t.getEventTime(), previous) << i;
        previous = t.getEventTime();
    }
    // Tick n is due at start + 50 n: never taken before it, and the 40th
    // not a whole 10 ticks late.
    EXPECT_GE(arrived[19], 20 * 50);
    EXPECT_GE(arrived[39], 40 * 50);
    EXPECT_LT(arrived[39], 50 * 50);

    window->stopTimer(timer);
    EXPECT_TRUE(takeEvents(TIMER_EVENT, 1, 300).empty());
    window->stopTimer(timer);  // again: nothing
}

TEST_F(WindowInput, SeveralTimersSayWhichTicked) {
    int fast = window->startTimer(20);
    int slow = window->startTimer(100);
    EXPECT_NE(fast, slow);
    std::vector<GEvent> ticks = takeEvents(TIMER_EVENT, 30);
    ASSERT_EQ(ticks.size(), 30u);
    int fastTicks = 0, slowTicks = 0;
    for (const GEvent& e : ticks) {
        int which = GTimerEvent(e).getTimerId();
        EXPECT_TRUE(which == fast || which == slow) << which;
        (which == fast ? fastTicks : slowTicks)++;
    }
    EXPECT_GT(fastTicks, slowTicks);
    EXPECT_GE(slowTicks, 1);
    window->stopTimer(fast);
    ticks = takeEvents(TIMER_EVENT, 3);
    ASSERT_EQ(ticks.size(), 3u);
    for (const GEvent& e : ticks) EXPECT_EQ(GTimerEvent(e).getTimerId(), slow);
    // close stops the rest.
    window->close();
    EXPECT_TRUE(takeEvents(TIMER_EVENT, 1, 300).empty());
}

TEST_F(WindowInput, TimerErrors) {
    EXPECT_EQ(errorOf([&] { window->startTimer(0.4); }), "startTimer: period must be at least 1 millisecond");
    EXPECT_EQ(errorOf([&] { window->startTimer(-5); }), "startTimer: period must be at least 1 millisecond");
    window->close();
    EXPECT_EQ(errorOf([&] { window->startTimer(10); }), "startTimer: the window is closed");
}

// Whether `condition` holds within `timeoutMs`, asked every 5 ms.
bool becomes(const std::function<bool()>& condition, int timeoutMs = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The state follows the real keys while nobody takes their events.
TEST_F(WindowInput, KeysAreDownFromPressToRelease) {
    EXPECT_FALSE(window->isKeyDown('a'));
    run("xdotool keydown a");
    EXPECT_TRUE(becomes([&] { return window->isKeyDown('a'); }));
    EXPECT_FALSE(window->isKeyDown('A'));
    run("xdotool keydown Left");
    EXPECT_TRUE(becomes([&] { return window->isKeyDown(LEFT_ARROW_KEY); }));
    EXPECT_TRUE(window->isKeyDown('a'));
    run("xdotool keyup a");
    EXPECT_TRUE(becomes([&] { return !window->isKeyDown('a'); }));
    EXPECT_TRUE(window->isKeyDown(LEFT_ARROW_KEY));
    run("xdotool keyup Left");
    EXPECT_TRUE(becomes([&] { return !window->isKeyDown(LEFT_ARROW_KEY); }));
    // Shift+b held gives 'B' until the key goes up, Shift or not.
    run("xdotool keydown shift+b keyup shift");
    EXPECT_TRUE(becomes([&] { return window->isKeyDown('B'); }));
    EXPECT_FALSE(window->isKeyDown('b'));
    run("xdotool keyup b");
    EXPECT_TRUE(becomes([&] { return !window->isKeyDown('B'); }));
    EXPECT_FALSE(window->isKeyDown(0));
    EXPECT_FALSE(window->isKeyDown(-1));
    EXPECT_GT(eventqueue::queuedEventCount(), 0);  // none was taken
}

// The focus goes to another window while a key is held: no release will
// come, so the key counts as up, as its KEY_RELEASED says.
TEST_F(WindowInput, AFocusLossReleasesHeldKeys) {
    run("xdotool keydown x");
    ASSERT_TRUE(becomes([&] { return window->isKeyDown('x'); }));
    std::string root = firstWord(commandOutput("xdotool search --maxdepth 0 --name '' 2>/dev/null"));
    ASSERT_NE(root, "");
    // The pointer leaves too: with the focus on the root, keys go to the
    // window under the pointer.
    run("xdotool mousemove 1000 900 windowfocus " + root);
    EXPECT_TRUE(becomes([&] { return !window->isKeyDown('x'); }));
    run("xdotool keyup x");
    // The press (and any auto-repeat), then the one release the focus loss made.
    std::vector<std::string> keys = texts(takeEvents(KEY_EVENT, 100, 500));
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front(), "GKeyEvent:KEY_PRESSED('x')");
    EXPECT_EQ(keys.back(), "GKeyEvent:KEY_RELEASED('x')");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "GKeyEvent:KEY_RELEASED('x')"), 1);
}

// The pointer as xdotool moves it: its place over the drawing area, kept
// while it is over the menu bar, and the buttons held.
TEST_F(WindowInput, MousePositionAndButtons) {
    int menuHeight = screenshot(id).height - 200;
    ASSERT_GT(menuHeight, 0);
    run("xdotool mousemove --sync --window " + id + " 40 " + std::to_string(menuHeight + 30));
    EXPECT_TRUE(becomes([&] { return window->getMouseX() == 40 && window->getMouseY() == 30; }))
        << window->getMouseX() << ", " << window->getMouseY();
    run("xdotool mousemove --sync --window " + id + " 250 " + std::to_string(menuHeight + 190));
    EXPECT_TRUE(becomes([&] { return window->getMouseX() == 250 && window->getMouseY() == 190; }));
    EXPECT_FALSE(window->isMouseButtonDown());
    run("xdotool mousedown 1");
    EXPECT_TRUE(becomes([&] { return window->isMouseButtonDown(); }));
    run("xdotool mouseup 1 mousedown 3");
    EXPECT_TRUE(becomes([&] { return window->isMouseButtonDown(); }));
    run("xdotool mouseup 3");
    EXPECT_TRUE(becomes([&] { return !window->isMouseButtonDown(); }));
    // Over the menu bar: not the drawing area, so the last place stays.
    run("xdotool mousemove --sync --window " + id + " 200 " + std::to_string(menuHeight / 2));
    sleepMs(200);
    EXPECT_EQ(window->getMouseX(), 250);
    EXPECT_EQ(window->getMouseY(), 190);
}

// A program that has asked for window events gets the close request as
// WINDOW_CLOSING and the window stays; it decides what to do. (One that has
// not is ended, as by File > Exit: see tests/runtime/programs_gui_test.cpp.)
TEST_F(WindowInput, ACloseRequestQueuesWindowClosingAndTheWindowStays) {
    GWindowEvent none;
    EXPECT_FALSE(getNextWindowEvent(none));
    ASSERT_TRUE(requestClose(id));
    std::vector<GEvent> closing = takeEvents(WINDOW_EVENT, 1);
    ASSERT_EQ(closing.size(), 1u);
    GWindowEvent e(closing[0]);
    EXPECT_EQ(e.getEventType(), WINDOW_CLOSING);
    EXPECT_EQ(e.getGWindow(), window.get());
    EXPECT_EQ(e.toString(), "GWindowEvent:WINDOW_CLOSING(0, 0)");
    // Still on the screen and still drawing.
    EXPECT_EQ(findWindow("Graphics Window"), id);
    window->setColor("Blue");
    window->fillRect(0, 0, 300, 200);
    window->repaint();
    Picture area = drawingArea(id, 300, 200);
    EXPECT_EQ(area.at(150, 100), 0x0000FF);
    // A program that waits for its window event gets the next request too.
    ASSERT_TRUE(requestClose(id));
    GWindowEvent next;
    waitForWindowEvent(next);
    EXPECT_EQ(next.getEventType(), WINDOW_CLOSING);
}

// A window made hidden, as `GWindow gw(400, 300, false); waitForClick();`.
class HiddenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        static int token;
        applicationStarted = true;
        programInstance = &token;
        pcgraphics::useHeadlessBackend(false);
        eventqueue::resetForTesting();
        window.reset(new GWindow(400, 300, false));
    }

    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
        eventqueue::resetForTesting();
    }

    // The error `wait` raises. Should it sleep instead, a click, a key and a
    // window event come after 3 s, so the test fails instead of hanging.
    static std::string errorOfWait(const std::function<void()>& wait) {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        std::thread rescue([&] {
            std::unique_lock<std::mutex> guard(lock);
            if (finished.wait_for(guard, std::chrono::seconds(3), [&] { return done; })) return;
            enqueueEvent(GMouseEvent(MOUSE_CLICKED, nullptr, 1, 1));
            enqueueEvent(GKeyEvent(KEY_PRESSED, nullptr, 'r'));
            enqueueEvent(GWindowEvent(WINDOW_CLOSING, nullptr));
        });
        std::string message = errorOf(wait);
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        finished.notify_all();
        rescue.join();
        return message;
    }

    std::unique_ptr<GWindow> window;
};

struct HiddenWait {
    const char* name;
    std::function<void()> call;
};

// clang-format off
const HiddenWait HIDDEN_WAITS[] = {
    {"waitForClick", [] { waitForClick(); }},
    {"waitForEvent", [] { GEvent e; waitForEvent(e); }},
    {"waitForMouseEvent", [] { GMouseEvent e; waitForMouseEvent(e); }},
    {"waitForKeyEvent", [] { GKeyEvent e; waitForKeyEvent(e); }},
    {"waitForWindowEvent", [] { GWindowEvent e; waitForWindowEvent(e); }},
};
// clang-format on

TEST_F(HiddenWindow, EveryWaitSaysNoEventCanCome) {
    EXPECT_FALSE(window->isVisible());
    // No pointer has been over it.
    EXPECT_EQ(window->getMouseX(), -1);
    EXPECT_EQ(window->getMouseY(), -1);
    EXPECT_EQ(findWindow("Graphics Window", 1), "");
    for (const HiddenWait& wait : HIDDEN_WAITS) {
        EXPECT_EQ(errorOfWait(wait.call),
                  std::string(wait.name) + ": No event can come, because the graphics window is hidden");
    }
}

// What was queued before is taken first; a running timer can still bring an
// event, so a wait for any event gets its tick.
TEST_F(HiddenWindow, QueuedEventsAndTimerTicksStillCome) {
    enqueueEvent(GMouseEvent(MOUSE_CLICKED, window.get(), 5, 6));
    GMouseEvent click;
    waitForClick(click);
    EXPECT_EQ(click.toString(), "GMouseEvent:MOUSE_CLICKED(5, 6)");

    int timer = window->startTimer(20);
    GEvent tick;
    EXPECT_EQ(errorOfWait([&] { waitForEvent(tick); }), "(no error)");
    EXPECT_EQ(tick.getEventClass(), TIMER_EVENT);
    window->stopTimer(timer);
    EXPECT_EQ(errorOfWait([] { waitForClick(); }),
              "waitForClick: No event can come, because the graphics window is hidden");
}

// Shown, the window takes real clicks again; hidden again, the wait raises.
TEST_F(HiddenWindow, ShownAgainItTakesClicks) {
    window->setVisible(true);
    std::string id = findWindow("Graphics Window");
    ASSERT_NE(id, "");
    run("xdotool mousemove 0 0");
    clickInImage(id, 120, 80, 300);
    GMouseEvent click;
    EXPECT_EQ(errorOfWait([&] { waitForClick(click); }), "(no error)");
    EXPECT_EQ(click.toString(), "GMouseEvent:MOUSE_CLICKED(120, 80)");

    window->setVisible(false);
    EXPECT_EQ(errorOfWait([] { waitForClick(); }),
              "waitForClick: No event can come, because the graphics window is hidden");
}

}  // namespace
