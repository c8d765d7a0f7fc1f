// gevents.cpp: event values and their text forms. Portable; depends only on
// the runtime's error.
#include "graphics/gevents.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "runtime/error.h"

namespace {

// Builds event values and turns them into text. A constructor with arguments passes through the
// protected GEvent constructor, which stamps the time and marks the event valid; a converting
// constructor starts from a null event and lets adopt take over the common fields only when
// validity and class fit, then copies the fields of its own class. Because the fields all live in
// GEvent, a plain GEvent can carry a key or mouse event by value and be converted back later. The
// base toString relies on the same conversion to find the right text.
double nowMilliseconds() {
    using namespace std::chrono;
    // The count comes from the wall clock, so two events can show a smaller later time if the
    // system clock is set back between them.
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Writes a coordinate as the standard stream writes a double by default.
std::string numberText(double v) {
    // Default formatting keeps six significant digits and drops trailing zeros: 120.0 gives "120",
    // 0.5 gives "0.5", and 1234567.0 gives "1.23457e+06".
    std::ostringstream out;
    out << v;
    return out.str();
}

// A type outside 0 to count - 1 gives empty text instead of reading past the table, so count must
// equal the length of names.
std::string typeName(const char* const* names, int count, int type) {
    return (type >= 0 && type < count) ? names[type] : "";
}

// The position in each of these tables is the EventType value, so WINDOW_CLOSING = 2 finds the
// third entry. A new type needs its name at the matching index and a larger count in the toString
// that uses the table.
const char* const WINDOW_TYPE_NAMES[] = {"WINDOW_ACTIVATED",   "WINDOW_CLOSED",      "WINDOW_CLOSING",
                                         "WINDOW_DEACTIVATED", "WINDOW_DEICONIFIED", "WINDOW_ICONIFIED",
                                         "WINDOW_OPENED"};
const char* const MOUSE_TYPE_NAMES[] = {"MOUSE_PRESSED", "MOUSE_RELEASED", "MOUSE_CLICKED", "MOUSE_MOVED",
                                        "MOUSE_DRAGGED"};
const char* const KEY_TYPE_NAMES[] = {"KEY_PRESSED", "KEY_RELEASED", "KEY_TYPED"};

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

// Delegating to the default constructor first gives the unused fields their null values; only then
// are class, type and validity set.
GEvent::GEvent(int eventClass, int eventType) : GEvent() {
    this->eventClass = eventClass;
    this->eventType = eventType;
    valid = true;
}

// On a mismatch nothing is touched, so a converting constructor that calls this leaves a null
// event behind. The class-specific fields are not copied here; the caller copies them when the
// result is true.
bool GEvent::adopt(const GEvent& e, int wanted) {
    if (!e.valid || e.eventClass != wanted) return false;
    eventClass = e.eventClass;
    eventType = e.eventType;
    // Replaces the time stamped when this object was constructed, so a converted event still tells
    // when the original was made.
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

// Each case makes a temporary of the subclass and calls its override, so the call does not come
// back here. An event with a class number but not valid fails the conversion and yields the
// subclass's "(?)" text.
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

// The base part is default-constructed rather than copied from e, so x and y stay 0 and the text
// of a window event ends in "(0, 0)".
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
    // The source travels in the window field, which adopt already copies; getSource hands the same
    // pointer back as void*.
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
    // The type is not looked up: a valid action event prints ACTION_PERFORMED whatever its type
    // number.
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
    // If e is not a valid mouse event, the coordinates stay 0 and getX and getY report the error.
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
    // Goes through getModifiers for its validity check, though an error then names getModifiers.
    // With modifiers 5 (SHIFT_DOWN | ALT_DOWN), 5 & 1 and 5 & 4 are nonzero while 5 & 2 is 0.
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
    // Without the range test a named key would wrap to an unrelated character: F1_KEY, 265, would
    // become 9, the tab.
    return (keyCode >= 0 && keyCode <= 255) ? static_cast<char>(keyCode) : '\0';
}

std::string GKeyEvent::toString() const {
    if (!valid) return "GKeyEvent(?)";
    std::string text = "GKeyEvent:" + typeName(KEY_TYPE_NAMES, 3, eventType);
    // Through unsigned char, a Latin-1 code such as 233 stays 233 even where char is signed, so
    // the comparisons and the octal text below see 0 to 255.
    unsigned char ch = static_cast<unsigned char>(getChar());
    // Printable in the classic locale: the 7-bit graphic characters and blank.
    if (ch >= 0x20 && ch < 0x7F) return text + "('" + static_cast<char>(ch) + "')";
    // The largest value, 255, is "377", so three digits and the terminator fit. Tab, 9, prints as
    // '\11', and codes above 255 print as '\0' because getChar gave NUL.
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(ch));
    return text + "('\\" + octal + "')";
}
