// gevents.cpp: event values, their text forms, and the guarded event queue
// shared by the graphics thread (producer) and the main thread (consumer).
// Depends on the runtime's error and on repaintCurrentWindow of gwindow.h.
#include "graphics/gevents.h"
#include "graphics/eventqueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <sstream>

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

const char* const WINDOW_TYPE_NAMES[] = {"WINDOW_ACTIVATED",   "WINDOW_CLOSED",    "WINDOW_CLOSING",
                                         "WINDOW_DEACTIVATED", "WINDOW_DEICONIFIED", "WINDOW_ICONIFIED",
                                         "WINDOW_OPENED"};
const char* const MOUSE_TYPE_NAMES[] = {"MOUSE_PRESSED", "MOUSE_RELEASED", "MOUSE_CLICKED", "MOUSE_MOVED",
                                        "MOUSE_DRAGGED"};
const char* const KEY_TYPE_NAMES[] = {"KEY_PRESSED", "KEY_RELEASED", "KEY_TYPED"};

// The queue and its wake-up. Both live for the whole process (never freed, so
// a graphics thread still running at exit finds them intact).
struct EventQueue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<GEvent> events;
    std::string inputEnded;  // why no event can come any more; "" while one can
};

EventQueue& queue() {
    static EventQueue* q = new EventQueue;
    return *q;
}

// Takes the oldest event if there is one.
bool takeEvent(GEvent& e) {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    if (q.events.empty()) return false;
    e = q.events.front();
    q.events.pop_front();
    return true;
}

// Takes events until one of class `wanted` comes; the others are dropped.
bool takeEventOfClass(GEvent& e, int wanted) {
    GEvent next;
    while (takeEvent(next)) {
        if (next.getEventClass() == wanted) {
            e = next;
            return true;
        }
    }
    return false;
}

// waitForEvent on behalf of `operation`, the name its error carries.
void waitForNextEvent(GEvent& e, const char* operation) {
    // Show everything drawn so far before the user is expected to react.
    repaintCurrentWindow();
    EventQueue& q = queue();
    std::unique_lock<std::mutex> guard(q.lock);
    q.arrived.wait(guard, [&q] { return !q.events.empty() || !q.inputEnded.empty(); });
    if (q.events.empty()) {
        std::string reason = q.inputEnded;
        guard.unlock();
        error(std::string(operation) + ": No event can come, because " + reason);
    }
    e = q.events.front();
    q.events.pop_front();
}

void waitForEventOfClass(GEvent& e, int wanted, const char* operation) {
    GEvent next;
    do {
        waitForNextEvent(next, operation);
    } while (next.getEventClass() != wanted);
    e = next;
}

} // namespace

// --- GEvent ---

GEvent::GEvent()
    : eventClass(NULL_EVENT), eventType(0), time(nowMilliseconds()), valid(false), window(nullptr), x(0), y(0),
      keyCode(0) {}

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

int GEvent::getEventClass() const { return eventClass; }
double GEvent::getEventTime() const { return time; }
bool GEvent::isValid() const { return valid; }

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

GWindowEvent::GWindowEvent(int type, GWindow* window) : GEvent(WINDOW_EVENT, type) { this->window = window; }

GWindowEvent::GWindowEvent(const GEvent& e) { adopt(e, WINDOW_EVENT); }

int GWindowEvent::getEventType() const {
    if (!valid) error("getEventType: Event is not valid");
    return eventType;
}

GWindow* GWindowEvent::getGWindow() const { return window; }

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

void* GActionEvent::getSource() const { return window; }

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

GTimerEvent::GTimerEvent(const GEvent& e) { adopt(e, TIMER_EVENT); }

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

GWindow* GMouseEvent::getGWindow() const { return window; }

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
    return "GMouseEvent:" + typeName(MOUSE_TYPE_NAMES, 5, eventType) + "(" + numberText(x) + ", " + numberText(y) +
           ")";
}

// --- GKeyEvent ---

GKeyEvent::GKeyEvent() = default;

GKeyEvent::GKeyEvent(int type, GWindow* window, int keyCode) : GEvent(KEY_EVENT, type) {
    this->window = window;
    this->keyCode = keyCode;
}

GKeyEvent::GKeyEvent(const GEvent& e) {
    if (adopt(e, KEY_EVENT)) keyCode = e.keyCode;
}

int GKeyEvent::getEventType() const {
    if (!valid) error("getEventType: Event is not valid");
    return eventType;
}

GWindow* GKeyEvent::getGWindow() const { return window; }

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
        q.events.push_back(e);
    }
    q.arrived.notify_all();
}

bool getNextEvent(GEvent& e) { return takeEvent(e); }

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

void endInput(const std::string& reason) {
    EventQueue& q = queue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.inputEnded = reason;
    }
    q.arrived.notify_all();
}

void reopenInput() {
    EventQueue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.inputEnded.clear();
}

}  // namespace eventqueue
