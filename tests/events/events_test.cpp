// Event values (constructors, conversions, accessors, text forms) and the
// process-wide queue with its waiting operations.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "graphics/gevents.h"
#include "runtime/error.h"
#include "support/errorof.h"

namespace {

// A made-up address that must never be dereferenced. The tests only compare it, to see that events
// hand the window pointer through unchanged.
GWindow* const SOME_WINDOW = reinterpret_cast<GWindow*>(0x1234);

// Takes events of every class until getNextEvent reports an empty queue. The queue is shared by
// the whole process, so anything left in it would reach the next test.
void drainQueue() {
    GEvent e;
    while (getNextEvent(e)) {
    }
}

// The call is stored as a function so that the error is raised inside errorOf, where its text can
// be compared, and not while the table is being built.
struct AccessorCase {
    const char* name;
    std::function<void()> call;
    const char* message;
};

TEST(EventAccessors, InvalidEventsRaiseTheirMessages) {
    // A default-constructed event is invalid, so each row needs just a temporary and one accessor.
    // The last two rows get their invalid event by converting from another class.
    const AccessorCase cases[] = {
        {"window type", [] { GWindowEvent().getEventType(); }, "getEventType: Event is not valid"},
        {"action type", [] { GActionEvent().getEventType(); }, "getEventType: Event is not valid"},
        {"action command", [] { GActionEvent().getActionCommand(); }, "getEventType: Event is not valid"},
        {"timer type", [] { GTimerEvent().getEventType(); }, "getEventType: Event is not valid"},
        {"mouse type", [] { GMouseEvent().getEventType(); }, "getEventType: Event is not valid"},
        {"mouse x", [] { GMouseEvent().getX(); }, "getX: Event is not valid"},
        {"mouse y", [] { GMouseEvent().getY(); }, "getY: Event is not valid"},
        {"key type", [] { GKeyEvent().getEventType(); }, "getEventType: Event is not valid"},
        {"key code", [] { GKeyEvent().getKey(); }, "getKey: Event is not valid"},
        {"key char", [] { GKeyEvent().getChar(); }, "getChar: Event is not valid"},
        // A failed conversion is just as invalid.
        {"converted x", [] { GMouseEvent(GKeyEvent(KEY_TYPED, nullptr, 65)).getX(); }, "getX: Event is not valid"},
        {"converted key", [] { GKeyEvent(GMouseEvent(MOUSE_MOVED, nullptr, 1, 2)).getKey(); },
         "getKey: Event is not valid"},
    };
    for (const AccessorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), c.message);
    }
}

TEST(EventAccessors, UncheckedAccessorsAnswerOnInvalidEvents) {
    GMouseEvent mouse;
    EXPECT_FALSE(mouse.isValid());
    // These accessors answer on an invalid event instead of raising an error: the class is
    // NULL_EVENT, and the window and source are null.
    EXPECT_EQ(mouse.getEventClass(), NULL_EVENT);
    EXPECT_EQ(mouse.getGWindow(), nullptr);
    EXPECT_EQ(GActionEvent().getSource(), nullptr);
    EXPECT_GT(mouse.getEventTime(), 1.5e12);  // milliseconds since 1970, not since boot
}

TEST(EventAccessors, ValidEventsHandBackWhatTheyWereMadeOf) {
    int source = 0;
    GActionEvent action(7, &source, "go");
    EXPECT_EQ(action.getEventClass(), ACTION_EVENT);
    // 7 is an arbitrary number, which shows that the type is kept as given and not checked against
    // a list.
    EXPECT_EQ(action.getEventType(), 7);
    EXPECT_EQ(action.getSource(), &source);
    EXPECT_EQ(action.getActionCommand(), "go");

    GMouseEvent mouse(MOUSE_DRAGGED, SOME_WINDOW, 12.5, 40);
    EXPECT_EQ(mouse.getEventClass(), MOUSE_EVENT);
    EXPECT_EQ(mouse.getEventType(), MOUSE_DRAGGED);
    EXPECT_EQ(mouse.getGWindow(), SOME_WINDOW);
    // 12.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(mouse.getX(), 12.5);
    EXPECT_EQ(mouse.getY(), 40);

    GWindowEvent window(WINDOW_CLOSING, SOME_WINDOW);
    EXPECT_EQ(window.getEventClass(), WINDOW_EVENT);
    EXPECT_EQ(window.getGWindow(), SOME_WINDOW);

    EXPECT_EQ(GTimerEvent(3).getEventClass(), TIMER_EVENT);
    EXPECT_EQ(GTimerEvent(3).getEventType(), 3);
}

TEST(EventAccessors, GetCharGivesTheByteOrNul) {
    // Codes 0 to 255 become one byte and those outside give NUL. The row for -1 matters where char
    // is signed: there '\xFF' is also -1, so the range has to be tested on the int before it is
    // narrowed. getKey returns the full code in every row.
    const struct {
        int code;
        char expected;
    } cases[] = {{65, 'A'}, {0, '\0'}, {255, '\xFF'}, {256, '\0'}, {-1, '\0'}, {9, '\t'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        GKeyEvent key(KEY_PRESSED, nullptr, c.code);
        EXPECT_EQ(key.getKey(), c.code);
        EXPECT_EQ(key.getChar(), c.expected);
    }
}

// The function builds its event and returns the text, so every row runs under its own trace and a
// wrong text is reported with the row's name.
struct TextCase {
    const char* name;
    std::function<std::string()> text;
    const char* expected;
};

TEST(EventText, ToStringTable) {
    // Coordinates are written with six significant digits, so 1234567 becomes 1.23457e+06 while
    // 120 stays as it is. Unprintable characters appear as octal escapes: 9 is \11, and 233 is
    // \351, since 3 * 64 + 5 * 8 + 1 = 233. A code beyond a byte is written as NUL, a mouse type
    // without a name leaves the name empty, and an invalid event shows a question mark.
    const TextCase cases[] = {
        {"null event", [] { return GEvent().toString(); }, "GEvent(NULL)"},
        {"timer", [] { return GTimerEvent(0).toString(); }, "GTimerEvent:TIMER_TICKED()"},
        {"click", [] { return GMouseEvent(MOUSE_CLICKED, nullptr, 120, 45).toString(); },
         "GMouseEvent:MOUSE_CLICKED(120, 45)"},
        {"fractional position", [] { return GMouseEvent(MOUSE_MOVED, nullptr, 1.25, 1234567).toString(); },
         "GMouseEvent:MOUSE_MOVED(1.25, 1.23457e+06)"},
        {"mouse type outside the table", [] { return GMouseEvent(9, nullptr, 1, 2).toString(); }, "GMouseEvent:(1, 2)"},
        {"key letter", [] { return GKeyEvent(KEY_TYPED, nullptr, 65).toString(); }, "GKeyEvent:KEY_TYPED('A')"},
        {"key tab", [] { return GKeyEvent(KEY_TYPED, nullptr, 9).toString(); }, "GKeyEvent:KEY_TYPED('\\11')"},
        {"key beyond a byte", [] { return GKeyEvent(KEY_PRESSED, nullptr, 300).toString(); },
         "GKeyEvent:KEY_PRESSED('\\0')"},
        {"key high byte", [] { return GKeyEvent(KEY_RELEASED, nullptr, 233).toString(); },
         "GKeyEvent:KEY_RELEASED('\\351')"},
        {"action", [] { return GActionEvent(0, nullptr, "quit").toString(); }, "GActionEvent:ACTION_PERFORMED(quit)"},
        {"window", [] { return GWindowEvent(WINDOW_OPENED, nullptr).toString(); }, "GWindowEvent:WINDOW_OPENED(0, 0)"},
        {"invalid window", [] { return GWindowEvent().toString(); }, "GWindowEvent(?)"},
        {"invalid action", [] { return GActionEvent().toString(); }, "GActionEvent(?)"},
        {"invalid timer", [] { return GTimerEvent().toString(); }, "GTimerEvent(?)"},
        {"invalid mouse", [] { return GMouseEvent().toString(); }, "GMouseEvent(?)"},
        {"invalid key", [] { return GKeyEvent().toString(); }, "GKeyEvent(?)"},
        // A GEvent copy of a subclass value writes the subclass's text.
        {"sliced mouse",
         [] {
             // Initialising a GEvent by value keeps only the base part, so no override in
             // GMouseEvent can be reached through it. The text has to come from what the base
             // object itself holds.
             GEvent e = GMouseEvent(MOUSE_PRESSED, nullptr, 3, 4);
             return e.toString();
         },
         "GMouseEvent:MOUSE_PRESSED(3, 4)"},
        {"sliced key",
         [] {
             GEvent e = GKeyEvent(KEY_TYPED, nullptr, 'z');
             return e.toString();
         },
         "GKeyEvent:KEY_TYPED('z')"},
        {"virtual call",
         [] {
             GMouseEvent m(MOUSE_RELEASED, nullptr, 5, 6);
             // No copy is made here. The object is still a GMouseEvent, reached through a
             // reference to its base.
             const GEvent& e = m;
             return e.toString();
         },
         "GMouseEvent:MOUSE_RELEASED(5, 6)"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(), c.expected);
    }
}

TEST(EventConversion, ValidOnlyFromAValidEventOfTheSameClass) {
    int source = 0;
    // The array stores plain GEvent objects, so the conversions below have just the base part to
    // work from. There is one sample per event class plus a null event, which must convert to none
    // of the five.
    const GEvent samples[] = {
        GEvent(),       GWindowEvent(WINDOW_OPENED, SOME_WINDOW),      GActionEvent(1, &source, "cmd"),
        GTimerEvent(2), GMouseEvent(MOUSE_CLICKED, SOME_WINDOW, 7, 8), GKeyEvent(KEY_TYPED, SOME_WINDOW, 'q')};
    for (const GEvent& e : samples) {
        SCOPED_TRACE(e.toString());
        int c = e.getEventClass();
        EXPECT_EQ(GWindowEvent(e).isValid(), c == WINDOW_EVENT);
        EXPECT_EQ(GActionEvent(e).isValid(), c == ACTION_EVENT);
        EXPECT_EQ(GTimerEvent(e).isValid(), c == TIMER_EVENT);
        EXPECT_EQ(GMouseEvent(e).isValid(), c == MOUSE_EVENT);
        EXPECT_EQ(GKeyEvent(e).isValid(), c == KEY_EVENT);
    }
}

TEST(EventConversion, CopiesTheFieldsOfItsClassAndTheWindow) {
    int source = 0;
    // Slicing to the base and converting back must lose nothing: the type, the position and the
    // window all have to survive in the base object.
    GEvent mouseBase = GMouseEvent(MOUSE_PRESSED, SOME_WINDOW, 7, 8);
    GMouseEvent mouse(mouseBase);
    EXPECT_EQ(mouse.getEventType(), MOUSE_PRESSED);
    EXPECT_EQ(mouse.getX(), 7);
    EXPECT_EQ(mouse.getY(), 8);
    // The time has to be copied from the source event, not read from the clock again during the
    // conversion.
    EXPECT_EQ(mouse.getEventTime(), mouseBase.getEventTime());
    EXPECT_EQ(mouse.getGWindow(), SOME_WINDOW);

    GEvent keyBase = GKeyEvent(KEY_RELEASED, SOME_WINDOW, 66);
    GKeyEvent key(keyBase);
    EXPECT_EQ(key.getKey(), 66);
    EXPECT_EQ(key.getGWindow(), SOME_WINDOW);

    GEvent actionBase = GActionEvent(4, &source, "open");
    GActionEvent action(actionBase);
    EXPECT_EQ(action.getActionCommand(), "open");
    EXPECT_EQ(action.getSource(), &source);

    GEvent windowBase = GWindowEvent(WINDOW_ICONIFIED, SOME_WINDOW);
    EXPECT_EQ(GWindowEvent(windowBase).getGWindow(), SOME_WINDOW);
    EXPECT_EQ(GWindowEvent(windowBase).getEventType(), WINDOW_ICONIFIED);
}

// The queue outlives each test, so it is emptied on both sides: before, because tests without this
// fixture share the same process, and after, because a test may end with events still queued.
class EventQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        drainQueue();
    }
    void TearDown() override {
        drainQueue();
    }
};

TEST_F(EventQueueTest, EmptyQueueLeavesTheArgumentAlone) {
    // The argument starts as a valid event with known values, so any write by the failed call
    // would show in its text.
    GMouseEvent mouse(MOUSE_MOVED, nullptr, 3, 4);
    EXPECT_FALSE(getNextMouseEvent(mouse));
    EXPECT_EQ(mouse.toString(), "GMouseEvent:MOUSE_MOVED(3, 4)");
    GEvent any = GTimerEvent(1);
    EXPECT_FALSE(getNextEvent(any));
    EXPECT_EQ(any.getEventClass(), TIMER_EVENT);
}

// Each call takes events from the front until one of its class turns up, and those it passes over
// are gone for good. The first call takes the timer and the press, the second the key and the
// release, which leaves the queue empty.
TEST_F(EventQueueTest, OldestFirstAndOtherClassesDropped) {
    enqueueEvent(GTimerEvent(0));
    enqueueEvent(GMouseEvent(MOUSE_PRESSED, nullptr, 1, 1));
    enqueueEvent(GKeyEvent(KEY_TYPED, nullptr, 'x'));
    enqueueEvent(GMouseEvent(MOUSE_RELEASED, nullptr, 2, 2));

    GMouseEvent mouse;
    ASSERT_TRUE(getNextMouseEvent(mouse));  // drops the timer event
    EXPECT_EQ(mouse.getEventType(), MOUSE_PRESSED);
    ASSERT_TRUE(getNextMouseEvent(mouse));  // drops the key event
    EXPECT_EQ(mouse.getEventType(), MOUSE_RELEASED);
    GEvent any;
    EXPECT_FALSE(getNextEvent(any));

    enqueueEvent(GMouseEvent(MOUSE_MOVED, nullptr, 0, 0));
    GKeyEvent key;
    // A false result does not mean that the queue was left alone. The search ran to the end and
    // used up everything on the way.
    EXPECT_FALSE(getNextKeyEvent(key));  // the mouse event is taken and dropped
    EXPECT_FALSE(getNextEvent(any));
}

TEST_F(EventQueueTest, EachGetNextTakesItsOwnClass) {
    enqueueEvent(GWindowEvent(WINDOW_OPENED, nullptr));
    enqueueEvent(GActionEvent(0, nullptr, "a"));
    enqueueEvent(GKeyEvent(KEY_PRESSED, nullptr, 'k'));
    GWindowEvent w;
    GActionEvent a;
    GKeyEvent k;
    // The calls follow the order of queueing. Asking for the key event first would drop the window
    // and action events in front of it.
    EXPECT_TRUE(getNextWindowEvent(w));
    EXPECT_TRUE(getNextActionEvent(a));
    EXPECT_EQ(a.getActionCommand(), "a");
    EXPECT_TRUE(getNextKeyEvent(k));
    EXPECT_EQ(k.getChar(), 'k');
}

TEST_F(EventQueueTest, WaitingTakesQueuedEventsWithoutBlocking) {
    enqueueEvent(GKeyEvent(KEY_TYPED, nullptr, 'a'));
    enqueueEvent(GMouseEvent(MOUSE_PRESSED, nullptr, 5, 5));
    enqueueEvent(GMouseEvent(MOUSE_RELEASED, nullptr, 5, 5));
    enqueueEvent(GMouseEvent(MOUSE_CLICKED, nullptr, 5, 5));
    enqueueEvent(GTimerEvent(0));
    GMouseEvent click;
    // Drops the key, press and release events, takes the click and stops there, so the timer event
    // behind it is still queued. All the events were queued beforehand on this same thread, so a
    // wait that slept before looking at the queue would never return.
    waitForClick(click);
    EXPECT_EQ(click.toString(), "GMouseEvent:MOUSE_CLICKED(5, 5)");
    GEvent rest;
    ASSERT_TRUE(getNextEvent(rest));
    EXPECT_EQ(rest.getEventClass(), TIMER_EVENT);
}

// A producer on another thread queues events at random moments; the waiter
// must take every one. A lost wake-up leaves it asleep (the test times out).
TEST_F(EventQueueTest, NoWakeUpIsLostAcrossThreads) {
    const int COUNT = 2000;
    std::thread producer([] {
        for (int i = 0; i < COUNT; i++) {
            // Yielding now and then varies how the two threads interleave, so the waiter meets
            // both an empty and a filled queue.
            if (i % 7 == 0) std::this_thread::yield();
            // The running number travels as the x coordinate, which lets the waiter notice a lost,
            // repeated or reordered event.
            enqueueEvent(GMouseEvent(MOUSE_MOVED, nullptr, i, 0));
        }
        // Queued after all the moves, so it is still there for the final waitForClick once the
        // waiter has taken its 2000 events.
        enqueueEvent(GMouseEvent(MOUSE_CLICKED, nullptr, -1, -1));
    });
    for (int i = 0; i < COUNT; i++) {
        GMouseEvent e;
        waitForMouseEvent(e);
        ASSERT_EQ(e.getX(), i);
    }
    waitForClick();
    // A std::thread that is still joinable when it is destroyed ends the program, so the join has
    // to come before the end of the test.
    producer.join();
}

TEST_F(EventQueueTest, WaitForKeyEventSkipsOthersUntilAKeyComes) {
    std::thread producer([] {
        // The pause makes it likely that the waiter is already asleep when the first event
        // arrives, but the expected result is the same if it is not.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // This event may wake the waiter without being what it wants. It has to be dropped and the
        // wait resumed until the key event comes.
        enqueueEvent(GMouseEvent(MOUSE_MOVED, nullptr, 1, 1));
        enqueueEvent(GKeyEvent(KEY_TYPED, nullptr, 'y'));
    });
    GKeyEvent key;
    waitForKeyEvent(key);
    EXPECT_EQ(key.getChar(), 'y');
    // Joined before the queue is checked, so no further event can arrive and an empty queue proves
    // that the mouse event was dropped.
    producer.join();
    GEvent rest;
    EXPECT_FALSE(getNextEvent(rest));
}

}  // namespace
