// eventqueue.cpp: the guarded event queue shared by the graphics thread
// (producer) and the main thread (consumer), with the calls that take and
// wait for events, and the sink through which the platform below hands its
// input up (pcgraphics/inputsink.h). Portable.
#include "graphics/eventqueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>

#include "graphics/gevents.h"
#include "graphics/pcgraphics/inputsink.h"
#include "graphics/pcgraphics/platform.h"
#include "runtime/error.h"

namespace {

// The queue and its wake-up. Both live for the whole process (never freed, so
// a graphics thread still running at exit finds them intact).
//
// Invariants (under `lock`): events.size() <= MAX_QUEUED_EVENTS, plus at most
// one release per press still held down (those are queued even when full);
// motionCount is the number of MOUSE_MOVED and MOUSE_DRAGGED in `events`.
struct EventQueue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<GEvent> events;
    int motionCount = 0;
    // Bit (1 << class) for each class the program has asked for.
    unsigned wantedClasses = 0;
    // Presses left out while full, whose release and click are left out too.
    int mousePressesLeftOut = 0;
    bool lastReleaseLeftOut = false;
    bool lastKeyPressLeftOut = false;
    std::set<int> keysLeftOut;  // key codes pressed while full
    std::set<int> keysDown;     // key codes whose press is queued or taken, not yet released
    // Why no event can come from the window any more; "" while one can.
    std::string inputEnded;
    // Why no event can come while the window is hidden; "" while it shows.
    std::string inputHidden;
    bool timersToo = false;      // nor from a timer, running or not
    bool timersRunning = false;  // a timer may still tick
};

EventQueue& queue() {
    static EventQueue* q = new EventQueue;
    return *q;
}

const unsigned ALL_CLASSES = ~0u;

bool isMotion(const GEvent& e) {
    if (e.getEventClass() != MOUSE_EVENT) return false;
    int type = GMouseEvent(e).getEventType();
    return type == MOUSE_MOVED || type == MOUSE_DRAGGED;
}

int typeOf(const GEvent& e) {
    switch (e.getEventClass()) {
    case MOUSE_EVENT: return GMouseEvent(e).getEventType();
    case KEY_EVENT: return GKeyEvent(e).getEventType();
    default: return -1;
    }
}

void noteWanted(unsigned classes) {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.wantedClasses |= classes;
}

void popFrontLocked(EventQueue& q, GEvent& e) {
    e = q.events.front();
    q.events.pop_front();
    if (isMotion(e)) q.motionCount--;
}

// Makes room by removing the oldest motion event, else the oldest event of a
// class never asked for; false when every queued event may still be wanted.
bool makeRoomLocked(EventQueue& q) {
    std::deque<GEvent>::iterator victim = q.events.end();
    if (q.motionCount > 0) {
        victim = std::find_if(q.events.begin(), q.events.end(), isMotion);
        q.motionCount--;
    } else if (q.wantedClasses != ALL_CLASSES) {
        victim = std::find_if(q.events.begin(), q.events.end(),
                              [&q](const GEvent& e) { return (q.wantedClasses & (1u << e.getEventClass())) == 0; });
    }
    if (victim == q.events.end()) return false;
    q.events.erase(victim);
    return true;
}

// Whether e belongs to a press left out earlier (its release, typed
// character or click), which must be left out as well. Updates the record.
bool followsALeftOutPress(EventQueue& q, const GEvent& e) {
    int type = typeOf(e);
    if (e.getEventClass() == MOUSE_EVENT) {
        if (type == MOUSE_PRESSED) q.lastReleaseLeftOut = false;
        if (type == MOUSE_RELEASED) {
            q.lastReleaseLeftOut = q.mousePressesLeftOut > 0;
            if (q.lastReleaseLeftOut) q.mousePressesLeftOut--;
            return q.lastReleaseLeftOut;
        }
        if (type == MOUSE_CLICKED) return q.lastReleaseLeftOut;
        return false;
    }
    if (e.getEventClass() == KEY_EVENT) {
        int key = GKeyEvent(e).getKey();
        if (type == KEY_TYPED) return q.lastKeyPressLeftOut;
        if (type == KEY_RELEASED) return q.keysLeftOut.erase(key) > 0;
    }
    return false;
}

// Leaves out e, which came while the queue was full of wanted events.
void leaveOutLocked(EventQueue& q, const GEvent& e) {
    int type = typeOf(e);
    if (e.getEventClass() == MOUSE_EVENT && type == MOUSE_PRESSED) q.mousePressesLeftOut++;
    if (e.getEventClass() == KEY_EVENT && type == KEY_PRESSED) {
        int key = GKeyEvent(e).getKey();
        q.lastKeyPressLeftOut = true;
        // A repeat of a key already down: its queued press keeps its release.
        if (q.keysDown.count(key) == 0) q.keysLeftOut.insert(key);
    }
}

// Whether e is the release (or click) that completes a press already queued:
// those go in even over the bound, so no press waits for ever for its release.
bool completesAQueuedPress(const EventQueue& q, const GEvent& e) {
    int type = typeOf(e);
    if (e.getEventClass() == MOUSE_EVENT) return type == MOUSE_RELEASED || type == MOUSE_CLICKED;
    if (e.getEventClass() == KEY_EVENT) {
        int key = GKeyEvent(e).getKey();
        return type == KEY_RELEASED && q.keysDown.count(key) > 0;
    }
    return false;
}

// Takes the oldest event if there is one.
bool takeEvent(GEvent& e) {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    if (q.events.empty()) return false;
    popFrontLocked(q, e);
    return true;
}

// Takes events until one of class `wanted` comes; the others are dropped.
bool takeEventOfClass(GEvent& e, int wanted) {
    noteWanted(1u << wanted);
    GEvent next;
    while (takeEvent(next)) {
        if (next.getEventClass() == wanted) {
            e = next;
            return true;
        }
    }
    return false;
}

// waitForEvent on behalf of `operation`, the name its error carries, without
// counting as a wish for every class.
void waitForNextEvent(GEvent& e, const char* operation) {
    // Show everything drawn so far before the user is expected to react.
    pcgraphics::flushBeforeWait();
    EventQueue& q = queue();
    std::unique_lock<std::mutex> guard(q.lock);
    auto noneCanCome = [&q] {
        return (!q.inputEnded.empty() || !q.inputHidden.empty()) && (q.timersToo || !q.timersRunning);
    };
    q.arrived.wait(guard, [&] { return !q.events.empty() || noneCanCome(); });
    if (q.events.empty()) {
        std::string reason = q.inputEnded.empty() ? q.inputHidden : q.inputEnded;
        guard.unlock();
        error(std::string(operation) + ": No event can come, because " + reason);
    }
    popFrontLocked(q, e);
}

void waitForEventOfClass(GEvent& e, int wanted, const char* operation) {
    noteWanted(1u << wanted);
    GEvent next;
    do {
        waitForNextEvent(next, operation);
    } while (next.getEventClass() != wanted);
    e = next;
}

// The next event of one class, as its own type.
template <class Event>
bool takeEventAs(Event& e, int wanted) {
    GEvent found;
    if (!takeEventOfClass(found, wanted)) return false;
    e = Event(found);
    return true;
}

template <class Event>
void waitForEventAs(Event& e, int wanted, const char* operation) {
    GEvent found;
    waitForEventOfClass(found, wanted, operation);
    e = Event(found);
}

}  // namespace

// --- The queue ---

void enqueueEvent(const GEvent& e) {
    EventQueue& q = queue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        int timerId = e.getEventClass() == TIMER_EVENT ? GTimerEvent(e).getTimerId() : 0;
        if (timerId > 0) {
            // A program slower than its timer gets the next tick, not a burst.
            for (const GEvent& queued : q.events) {
                if (queued.getEventClass() == TIMER_EVENT && GTimerEvent(queued).getTimerId() == timerId) return;
            }
        }
        if (followsALeftOutPress(q, e)) return;
        if (static_cast<int>(q.events.size()) >= MAX_QUEUED_EVENTS && !makeRoomLocked(q) &&
            !completesAQueuedPress(q, e)) {
            leaveOutLocked(q, e);
            return;
        }
        if (e.getEventClass() == KEY_EVENT) {
            int type = typeOf(e);
            int key = GKeyEvent(e).getKey();
            if (type == KEY_PRESSED) {
                q.keysDown.insert(key);
                q.lastKeyPressLeftOut = false;
            }
            if (type == KEY_RELEASED) q.keysDown.erase(key);
        }
        if (isMotion(e)) q.motionCount++;
        q.events.push_back(e);
    }
    q.arrived.notify_all();
}

bool getNextEvent(GEvent& e) {
    noteWanted(ALL_CLASSES);
    return takeEvent(e);
}

bool getNextWindowEvent(GWindowEvent& e) {
    return takeEventAs(e, WINDOW_EVENT);
}

bool getNextActionEvent(GActionEvent& e) {
    return takeEventAs(e, ACTION_EVENT);
}

bool getNextMouseEvent(GMouseEvent& e) {
    return takeEventAs(e, MOUSE_EVENT);
}

bool getNextKeyEvent(GKeyEvent& e) {
    return takeEventAs(e, KEY_EVENT);
}

void waitForEvent(GEvent& e) {
    noteWanted(ALL_CLASSES);
    waitForNextEvent(e, "waitForEvent");
}

void waitForWindowEvent(GWindowEvent& e) {
    waitForEventAs(e, WINDOW_EVENT, "waitForWindowEvent");
}

void waitForActionEvent(GActionEvent& e) {
    waitForEventAs(e, ACTION_EVENT, "waitForActionEvent");
}

void waitForMouseEvent(GMouseEvent& e) {
    waitForEventAs(e, MOUSE_EVENT, "waitForMouseEvent");
}

void waitForKeyEvent(GKeyEvent& e) {
    waitForEventAs(e, KEY_EVENT, "waitForKeyEvent");
}

void waitForClick(GMouseEvent& e) {
    do {
        waitForEventAs(e, MOUSE_EVENT, "waitForClick");
    } while (e.getEventType() != MOUSE_CLICKED);
}

void waitForClick() {
    GMouseEvent e;
    waitForClick(e);
}

// --- eventqueue.h ---

namespace eventqueue {

void discardTimerEvents(int timerId) {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.events.erase(std::remove_if(q.events.begin(), q.events.end(),
                                  [timerId](const GEvent& e) {
                                      return e.getEventClass() == TIMER_EVENT && GTimerEvent(e).getTimerId() == timerId;
                                  }),
                   q.events.end());
}

int queuedEventCount() {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    return static_cast<int>(q.events.size());
}

void resetForTesting() {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.events.clear();
    q.motionCount = 0;
    q.wantedClasses = 0;
    q.mousePressesLeftOut = 0;
    q.lastReleaseLeftOut = false;
    q.lastKeyPressLeftOut = false;
    q.keysLeftOut.clear();
    q.keysDown.clear();
}

void endInput(const std::string& reason) {
    EventQueue& q = queue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.inputEnded = reason;
    }
    q.arrived.notify_all();
}

void endAllInput(const std::string& reason) {
    EventQueue& q = queue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.inputEnded = reason;
        q.timersToo = true;
    }
    q.arrived.notify_all();
}

void setTimersRunning(bool running) {
    EventQueue& q = queue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.timersRunning = running;
    }
    q.arrived.notify_all();
}

void reopenInput() {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.inputEnded.clear();
    q.inputHidden.clear();
    q.timersToo = false;
}

void hideInput(const std::string& reason) {
    EventQueue& q = queue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.inputHidden = reason;
    }
    q.arrived.notify_all();
}

void showInput() {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.inputHidden.clear();
}

bool windowEventsWanted() {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    return (q.wantedClasses & (1u << WINDOW_EVENT)) != 0;
}

}  // namespace eventqueue

// --- The platform's input ---

namespace {

using pcgraphics::InputEvent;
using pcgraphics::KeyAction;
using pcgraphics::MouseAction;

// The platform names the same numbers as gevents.h, and must go on doing so.
static_assert(static_cast<int>(MouseAction::Pressed) == MOUSE_PRESSED &&
                  static_cast<int>(MouseAction::Released) == MOUSE_RELEASED &&
                  static_cast<int>(MouseAction::Clicked) == MOUSE_CLICKED &&
                  static_cast<int>(MouseAction::Moved) == MOUSE_MOVED &&
                  static_cast<int>(MouseAction::Dragged) == MOUSE_DRAGGED,
              "mouse event types");
static_assert(static_cast<int>(KeyAction::Pressed) == KEY_PRESSED &&
                  static_cast<int>(KeyAction::Released) == KEY_RELEASED &&
                  static_cast<int>(KeyAction::Typed) == KEY_TYPED,
              "key event types");
static_assert(pcgraphics::keycode::BACKSPACE == BACKSPACE_KEY && pcgraphics::keycode::TAB == TAB_KEY &&
                  pcgraphics::keycode::ENTER == ENTER_KEY && pcgraphics::keycode::ESCAPE == ESCAPE_KEY &&
                  pcgraphics::keycode::DELETE_CHAR == DELETE_KEY && pcgraphics::keycode::LEFT_ARROW == LEFT_ARROW_KEY &&
                  pcgraphics::keycode::RIGHT_ARROW == RIGHT_ARROW_KEY &&
                  pcgraphics::keycode::UP_ARROW == UP_ARROW_KEY && pcgraphics::keycode::DOWN_ARROW == DOWN_ARROW_KEY &&
                  pcgraphics::keycode::HOME == HOME_KEY && pcgraphics::keycode::END == END_KEY &&
                  pcgraphics::keycode::PAGE_UP == PAGE_UP_KEY && pcgraphics::keycode::PAGE_DOWN == PAGE_DOWN_KEY &&
                  pcgraphics::keycode::F1 == F1_KEY && pcgraphics::keycode::F12 == F12_KEY,
              "key codes");
static_assert(pcgraphics::modifier::SHIFT == SHIFT_DOWN && pcgraphics::modifier::CONTROL == CONTROL_DOWN &&
                  pcgraphics::modifier::ALT == ALT_DOWN,
              "modifiers");

void enqueueInput(const InputEvent& e) {
    enqueueEvent(eventqueue::eventFromInput(e));
}

void endInputOf(const std::string& reason, bool timersToo) {
    if (timersToo) {
        eventqueue::endAllInput(reason);
    } else {
        eventqueue::endInput(reason);
    }
}

const pcgraphics::InputSink QUEUE_SINK = {enqueueInput,
                                          endInputOf,
                                          eventqueue::reopenInput,
                                          eventqueue::hideInput,
                                          eventqueue::showInput,
                                          eventqueue::setTimersRunning,
                                          eventqueue::discardTimerEvents,
                                          eventqueue::windowEventsWanted};

// Whenever the queue is part of the program; without it nothing could take
// the platform's input anyway.
[[maybe_unused]] const bool sinkInstalled = [] {
    pcgraphics::installInputSink(&QUEUE_SINK);
    return true;
}();

}  // namespace

GEvent eventqueue::eventFromInput(const InputEvent& e) {
    GWindow* window = pcgraphics::currentWindow();
    switch (e.kind) {
    case InputEvent::Kind::Mouse: return GMouseEvent(e.type, window, e.x, e.y);
    case InputEvent::Kind::Key: return GKeyEvent(e.type, window, e.keyCode, e.modifiers);
    case InputEvent::Kind::Timer: return GTimerEvent(TIMER_TICKED, e.timerId);
    case InputEvent::Kind::WindowClosing: return GWindowEvent(WINDOW_CLOSING, window);
    }
    return GEvent();
}
