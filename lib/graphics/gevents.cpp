// gevents.cpp: event values, their text forms, and the guarded event queue
// shared by the graphics thread (producer) and the main thread (consumer).
// Depends on the runtime's error and on repaintCurrentWindow of gwindow.h.
#include "graphics/gevents.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <sstream>

#include "graphics/eventqueue.h"
#include "runtime/error.h"

// Declared in graphics/gwindow.h; repeated here so the event code needs
// nothing else of the window interface.
void repaintCurrentWindow();

namespace {

double nowMilliseconds() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Writes a coordinate as the standard stream writes a double by default.
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string typeName(const char* const* names, int count, int type) {
    return (type >= 0 && type < count) ? names[type] : "";
}

const char* const WINDOW_TYPE_NAMES[] = {"WINDOW_ACTIVATED",   "WINDOW_CLOSED",      "WINDOW_CLOSING",
                                         "WINDOW_DEACTIVATED", "WINDOW_DEICONIFIED", "WINDOW_ICONIFIED",
                                         "WINDOW_OPENED"};
const char* const MOUSE_TYPE_NAMES[] = {"MOUSE_PRESSED", "MOUSE_RELEASED", "MOUSE_CLICKED", "MOUSE_MOVED",
                                        "MOUSE_DRAGGED"};
const char* const KEY_TYPE_NAMES[] = {"KEY_PRESSED", "KEY_RELEASED", "KEY_TYPED"};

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
    repaintCurrentWindow();
    EventQueue& q = queue();
    std::unique_lock<std::mutex> guard(q.lock);
    auto noneCanCome = [&q] { return !q.inputEnded.empty() && (q.timersToo || !q.timersRunning); };
    q.arrived.wait(guard, [&] { return !q.events.empty() || noneCanCome(); });
    if (q.events.empty()) {
        std::string reason = q.inputEnded;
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

}  // namespace

// --- GEvent ---

GEvent::GEvent()
    : eventClass(NULL_EVENT),
      eventType(0),
      time(nowMilliseconds()),
      valid(false),
      window(nullptr),
      x(0),
      y(0),
      keyCode(0),
      modifiers(0),
      timerId(0) {}

GEvent::GEvent(int eventClass, int eventType) : GEvent() {
    this->eventClass = eventClass;
    this->eventType = eventType;
    valid = true;
}

bool GEvent::adopt(const GEvent& e, int wanted) {
    if (!e.valid || e.eventClass != wanted) return false;
    eventClass = e.eventClass;
    eventType = e.eventType;
    time = e.time;
    valid = true;
    // Carried along so getGWindow and getSource answer after a conversion.
    window = e.window;
    return true;
}

int GEvent::getEventClass() const {
    return eventClass;
}
double GEvent::getEventTime() const {
    return time;
}
bool GEvent::isValid() const {
    return valid;
}

std::string GEvent::toString() const {
    switch (eventClass) {
    case NULL_EVENT: return "GEvent(NULL)";
    case WINDOW_EVENT: return GWindowEvent(*this).toString();
    case ACTION_EVENT: return GActionEvent(*this).toString();
    case TIMER_EVENT: return GTimerEvent(*this).toString();
    case MOUSE_EVENT: return GMouseEvent(*this).toString();
    case KEY_EVENT: return GKeyEvent(*this).toString();
    default: return "GEvent(?)";
    }
}

// --- GWindowEvent ---

GWindowEvent::GWindowEvent() = default;

GWindowEvent::GWindowEvent(int type, GWindow* window) : GEvent(WINDOW_EVENT, type) {
    this->window = window;
}

GWindowEvent::GWindowEvent(const GEvent& e) {
    adopt(e, WINDOW_EVENT);
}

int GWindowEvent::getEventType() const {
    if (!valid) error("getEventType: Event is not valid");
    return eventType;
}

GWindow* GWindowEvent::getGWindow() const {
    return window;
}

std::string GWindowEvent::toString() const {
    if (!valid) return "GWindowEvent(?)";
    return "GWindowEvent:" + typeName(WINDOW_TYPE_NAMES, 7, eventType) + "(" + numberText(x) + ", " + numberText(y) +
           ")";
}

// --- GActionEvent ---

GActionEvent::GActionEvent() = default;

GActionEvent::GActionEvent(int type, void* source, std::string actionCommand) : GEvent(ACTION_EVENT, type) {
    window = static_cast<GWindow*>(source);
    this->actionCommand = std::move(actionCommand);
}

GActionEvent::GActionEvent(const GEvent& e) {
    if (adopt(e, ACTION_EVENT)) actionCommand = e.actionCommand;
}

int GActionEvent::getEventType() const {
    if (!valid) error("getEventType: Event is not valid");
    return eventType;
}

void* GActionEvent::getSource() const {
    return window;
}

std::string GActionEvent::getActionCommand() const {
    if (!valid) error("getEventType: Event is not valid");
    return actionCommand;
}

std::string GActionEvent::toString() const {
    if (!valid) return "GActionEvent(?)";
    return "GActionEvent:ACTION_PERFORMED(" + actionCommand + ")";
}

// --- GTimerEvent ---

GTimerEvent::GTimerEvent() = default;

GTimerEvent::GTimerEvent(int type) : GEvent(TIMER_EVENT, type) {}

GTimerEvent::GTimerEvent(int type, int timerId) : GEvent(TIMER_EVENT, type) {
    this->timerId = timerId;
}

GTimerEvent::GTimerEvent(const GEvent& e) {
    if (adopt(e, TIMER_EVENT)) timerId = e.timerId;
}

int GTimerEvent::getTimerId() const {
    if (!valid) error("getTimerId: Event is not valid");
    return timerId;
}

int GTimerEvent::getEventType() const {
    if (!valid) error("getEventType: Event is not valid");
    return eventType;
}

std::string GTimerEvent::toString() const {
    if (!valid) return "GTimerEvent(?)";
    return "GTimerEvent:TIMER_TICKED()";
}

// --- GMouseEvent ---

GMouseEvent::GMouseEvent() = default;

GMouseEvent::GMouseEvent(int type, GWindow* window, double x, double y) : GEvent(MOUSE_EVENT, type) {
    this->window = window;
    this->x = x;
    this->y = y;
}

GMouseEvent::GMouseEvent(const GEvent& e) {
    if (adopt(e, MOUSE_EVENT)) {
        x = e.x;
        y = e.y;
    }
}

int GMouseEvent::getEventType() const {
    if (!valid) error("getEventType: Event is not valid");
    return eventType;
}

GWindow* GMouseEvent::getGWindow() const {
    return window;
}

double GMouseEvent::getX() const {
    if (!valid) error("getX: Event is not valid");
    return x;
}

double GMouseEvent::getY() const {
    if (!valid) error("getY: Event is not valid");
    return y;
}

std::string GMouseEvent::toString() const {
    if (!valid) return "GMouseEvent(?)";
    return "GMouseEvent:" + typeName(MOUSE_TYPE_NAMES, 5, eventType) + "(" + numberText(x) + ", " + numberText(y) + ")";
}

// --- GKeyEvent ---

GKeyEvent::GKeyEvent() = default;

GKeyEvent::GKeyEvent(int type, GWindow* window, int keyCode) : GKeyEvent(type, window, keyCode, 0) {}

GKeyEvent::GKeyEvent(int type, GWindow* window, int keyCode, int modifiers) : GEvent(KEY_EVENT, type) {
    this->window = window;
    this->keyCode = keyCode;
    this->modifiers = modifiers;
}

GKeyEvent::GKeyEvent(const GEvent& e) {
    if (adopt(e, KEY_EVENT)) {
        keyCode = e.keyCode;
        modifiers = e.modifiers;
    }
}

int GKeyEvent::getModifiers() const {
    if (!valid) error("getModifiers: Event is not valid");
    return modifiers;
}

bool GKeyEvent::isShiftKeyDown() const {
    return (getModifiers() & SHIFT_DOWN) != 0;
}
bool GKeyEvent::isControlKeyDown() const {
    return (getModifiers() & CONTROL_DOWN) != 0;
}
bool GKeyEvent::isAltKeyDown() const {
    return (getModifiers() & ALT_DOWN) != 0;
}

int GKeyEvent::getEventType() const {
    if (!valid) error("getEventType: Event is not valid");
    return eventType;
}

GWindow* GKeyEvent::getGWindow() const {
    return window;
}

int GKeyEvent::getKey() const {
    if (!valid) error("getKey: Event is not valid");
    return keyCode;
}

char GKeyEvent::getChar() const {
    if (!valid) error("getChar: Event is not valid");
    return (keyCode >= 0 && keyCode <= 255) ? static_cast<char>(keyCode) : '\0';
}

std::string GKeyEvent::toString() const {
    if (!valid) return "GKeyEvent(?)";
    std::string text = "GKeyEvent:" + typeName(KEY_TYPE_NAMES, 3, eventType);
    unsigned char ch = static_cast<unsigned char>(getChar());
    // Printable in the classic locale: the 7-bit graphic characters and blank.
    if (ch >= 0x20 && ch < 0x7F) return text + "('" + static_cast<char>(ch) + "')";
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(ch));
    return text + "('\\" + octal + "')";
}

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
    GEvent found;
    if (!takeEventOfClass(found, WINDOW_EVENT)) return false;
    e = GWindowEvent(found);
    return true;
}

bool getNextActionEvent(GActionEvent& e) {
    GEvent found;
    if (!takeEventOfClass(found, ACTION_EVENT)) return false;
    e = GActionEvent(found);
    return true;
}

bool getNextMouseEvent(GMouseEvent& e) {
    GEvent found;
    if (!takeEventOfClass(found, MOUSE_EVENT)) return false;
    e = GMouseEvent(found);
    return true;
}

bool getNextKeyEvent(GKeyEvent& e) {
    GEvent found;
    if (!takeEventOfClass(found, KEY_EVENT)) return false;
    e = GKeyEvent(found);
    return true;
}

void waitForEvent(GEvent& e) {
    noteWanted(ALL_CLASSES);
    waitForNextEvent(e, "waitForEvent");
}

void waitForWindowEvent(GWindowEvent& e) {
    GEvent found;
    waitForEventOfClass(found, WINDOW_EVENT, "waitForWindowEvent");
    e = GWindowEvent(found);
}

void waitForActionEvent(GActionEvent& e) {
    GEvent found;
    waitForEventOfClass(found, ACTION_EVENT, "waitForActionEvent");
    e = GActionEvent(found);
}

void waitForMouseEvent(GMouseEvent& e) {
    GEvent found;
    waitForEventOfClass(found, MOUSE_EVENT, "waitForMouseEvent");
    e = GMouseEvent(found);
}

void waitForKeyEvent(GKeyEvent& e) {
    GEvent found;
    waitForEventOfClass(found, KEY_EVENT, "waitForKeyEvent");
    e = GKeyEvent(found);
}

void waitForClick(GMouseEvent& e) {
    GEvent found;
    do {
        waitForEventOfClass(found, MOUSE_EVENT, "waitForClick");
        e = GMouseEvent(found);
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
    q.timersToo = false;
}

}  // namespace eventqueue
