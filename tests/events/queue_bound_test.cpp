// The bound of the event queue: what a full queue gives up (motion first,
// then classes never asked for, then whole new presses), and timer ticks
// that are not queued twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/eventqueue.h"
#include "graphics/gevents.h"
#include "runtime/error.h"

namespace {

const bool started = (applicationStarted = true);

void click(double x) {
    enqueueEvent(GMouseEvent(MOUSE_PRESSED, nullptr, x, 0));
    enqueueEvent(GMouseEvent(MOUSE_RELEASED, nullptr, x, 0));
    enqueueEvent(GMouseEvent(MOUSE_CLICKED, nullptr, x, 0));
}

void typeKey(int code) {
    enqueueEvent(GKeyEvent(KEY_PRESSED, nullptr, code));
    enqueueEvent(GKeyEvent(KEY_TYPED, nullptr, code));
    enqueueEvent(GKeyEvent(KEY_RELEASED, nullptr, code));
}

// Asks for a class on an empty queue, as a program's first wait would.
void askFor(bool (*take)(GEvent&)) {
    GEvent e;
    take(e);
}

bool takeMouse(GEvent& e) {
    GMouseEvent m;
    bool found = getNextMouseEvent(m);
    e = m;
    return found;
}

bool takeKey(GEvent& e) {
    GKeyEvent k;
    bool found = getNextKeyEvent(k);
    e = k;
    return found;
}

std::vector<GEvent> takeAll() {
    std::vector<GEvent> events;
    GEvent e;
    while (getNextEvent(e)) events.push_back(e);
    return events;
}

// Every press is followed by its release and then its click, nothing between.
void expectWholeClicks(const std::vector<GEvent>& events) {
    ASSERT_EQ(events.size() % 3, 0u);
    for (size_t i = 0; i < events.size(); i += 3) {
        GMouseEvent p(events[i]), r(events[i + 1]), c(events[i + 2]);
        ASSERT_EQ(p.getEventType(), MOUSE_PRESSED) << i;
        ASSERT_EQ(r.getEventType(), MOUSE_RELEASED) << i;
        ASSERT_EQ(c.getEventType(), MOUSE_CLICKED) << i;
        ASSERT_EQ(p.getX(), c.getX()) << i;
    }
}

class QueueBoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        eventqueue::resetForTesting();
    }
    void TearDown() override {
        eventqueue::resetForTesting();
    }
};

TEST_F(QueueBoundTest, MotionGoesFirst) {
    askFor(takeMouse);
    click(-1);
    for (int i = 0; i < MAX_QUEUED_EVENTS; i++) enqueueEvent(GMouseEvent(MOUSE_MOVED, nullptr, i, 0));
    click(-2);
    EXPECT_EQ(eventqueue::queuedEventCount(), MAX_QUEUED_EVENTS);
    std::vector<GEvent> events = takeAll();
    ASSERT_EQ(events.size(), static_cast<size_t>(MAX_QUEUED_EVENTS));
    // The clicks kept; the oldest moves gave way (3 for the first click's
    // room, 3 for the last), the newest stayed.
    EXPECT_EQ(events.front().toString(), "GMouseEvent:MOUSE_PRESSED(-1, 0)");
    EXPECT_EQ(events[3].toString(), "GMouseEvent:MOUSE_MOVED(6, 0)");
    EXPECT_EQ(events[events.size() - 4].toString(), "GMouseEvent:MOUSE_MOVED(9999, 0)");
    EXPECT_EQ(events.back().toString(), "GMouseEvent:MOUSE_CLICKED(-2, 0)");
}

TEST_F(QueueBoundTest, ThenClassesNeverAskedFor) {
    askFor(takeMouse);  // a mouse-only program, as the five are
    for (int i = 0; i < MAX_QUEUED_EVENTS / 3; i++) typeKey('k');
    enqueueEvent(GKeyEvent(KEY_PRESSED, nullptr, 'z'));
    click(1);
    EXPECT_EQ(eventqueue::queuedEventCount(), MAX_QUEUED_EVENTS);
    GMouseEvent m;
    ASSERT_TRUE(getNextMouseEvent(m));
    EXPECT_EQ(m.getEventType(), MOUSE_PRESSED);
}

TEST_F(QueueBoundTest, WantedEventsStayAndNewClicksAreLeftOutWhole) {
    askFor(takeMouse);
    int clicks = MAX_QUEUED_EVENTS / 3 + 500;
    for (int i = 0; i < clicks; i++) {
        click(i);
        ASSERT_LE(eventqueue::queuedEventCount(), MAX_QUEUED_EVENTS + 2);
    }
    // The button goes down while the queue is still full...
    enqueueEvent(GMouseEvent(MOUSE_PRESSED, nullptr, 0, 0));
    std::vector<GEvent> events = takeAll();
    expectWholeClicks(events);
    // The first clicks, in order, and none of the late ones.
    EXPECT_EQ(events.size(), static_cast<size_t>(MAX_QUEUED_EVENTS / 3 + 1) * 3);
    EXPECT_EQ(GMouseEvent(events.back()).getX(), MAX_QUEUED_EVENTS / 3);
    // ...and comes up once there is room: left out with its press.
    enqueueEvent(GMouseEvent(MOUSE_RELEASED, nullptr, 0, 0));
    enqueueEvent(GMouseEvent(MOUSE_CLICKED, nullptr, 0, 0));
    EXPECT_EQ(eventqueue::queuedEventCount(), 0);
    click(7);
    EXPECT_EQ(eventqueue::queuedEventCount(), 3);
}

TEST_F(QueueBoundTest, AKeyHeldWhenTheQueueFillsStillGetsItsRelease) {
    askFor(takeKey);
    enqueueEvent(GKeyEvent(KEY_PRESSED, nullptr, UP_ARROW_KEY));
    for (int i = 1; i < MAX_QUEUED_EVENTS; i++) enqueueEvent(GKeyEvent(KEY_TYPED, nullptr, 'x'));
    // Full: a new key is left out whole, even its release after room is made.
    typeKey('q');
    enqueueEvent(GKeyEvent(KEY_PRESSED, nullptr, 'w'));
    enqueueEvent(GKeyEvent(KEY_TYPED, nullptr, 'w'));
    GKeyEvent k;
    ASSERT_TRUE(getNextKeyEvent(k));
    EXPECT_EQ(k.getKey(), UP_ARROW_KEY);
    enqueueEvent(GKeyEvent(KEY_RELEASED, nullptr, 'w'));
    // The arrow's release comes although the queue is full again.
    enqueueEvent(GKeyEvent(KEY_TYPED, nullptr, 'y'));
    enqueueEvent(GKeyEvent(KEY_RELEASED, nullptr, UP_ARROW_KEY));
    std::vector<GEvent> events = takeAll();
    ASSERT_EQ(events.size(), static_cast<size_t>(MAX_QUEUED_EVENTS));
    for (const GEvent& e : events) {
        int key = GKeyEvent(e).getKey();
        EXPECT_TRUE(key == 'x' || key == 'y' || key == UP_ARROW_KEY) << e.toString();
    }
    EXPECT_EQ(GKeyEvent(events.back()).getEventType(), KEY_RELEASED);
    EXPECT_EQ(GKeyEvent(events.back()).getKey(), UP_ARROW_KEY);
}

TEST_F(QueueBoundTest, AnUntakenTickIsNotQueuedAgain) {
    enqueueEvent(GTimerEvent(TIMER_TICKED, 7));
    enqueueEvent(GTimerEvent(TIMER_TICKED, 8));
    enqueueEvent(GTimerEvent(TIMER_TICKED, 7));
    EXPECT_EQ(eventqueue::queuedEventCount(), 2);
    eventqueue::discardTimerEvents(8);
    std::vector<GEvent> events = takeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(GTimerEvent(events[0]).getTimerId(), 7);
    enqueueEvent(GTimerEvent(TIMER_TICKED, 7));  // taken, so the next one comes
    EXPECT_EQ(eventqueue::queuedEventCount(), 1);
}

}  // namespace
