/// \file
/// gevents.h: event values of the graphics window and the operations that take
/// them from the process-wide event queue. Portable: no toolkit header here.
///
/// Cheat sheet
///   The window reports what the user does as events, oldest first, through
///   one queue. Take them without waiting (getNextEvent and friends) or block
///   until one comes (waitForEvent and friends; waitForClick for a click).
///
///   Mouse   MOUSE_PRESSED, MOUSE_RELEASED, then MOUSE_CLICKED when the release
///           is within 2 pixels and 500 ms of its press with nothing between;
///           MOUSE_MOVED (no button down) and MOUSE_DRAGGED (a button down).
///   Keys    KEY_PRESSED, then KEY_TYPED when the key gives a character, then
///           KEY_RELEASED. getKey() is the same in all three: the Latin-1
///           character the key gives with the modifiers held at the press
///           (Shift+B gives 'B' three times; Control and Alt do not change it),
///           or one of the *_KEY constants below. Keys that give neither (Shift
///           alone, Caps Lock, characters beyond Latin-1) report nothing, nor
///           do the menu's Alt shortcuts (Alt+F, Alt+E, Alt+H open the menus;
///           keys typed while a menu is open belong to the menu). F10 comes to
///           the program; it does not open the menu bar. isShiftKeyDown,
///           isControlKeyDown and isAltKeyDown tell the modifiers held when
///           the event was made.
///   Timers  GWindow::startTimer(ms) makes a repeating timer; each tick queues
///           a GTimerEvent whose getTimerId() says which timer ticked. A tick
///           not yet taken is not queued twice. stopTimer ends it.
///   Window  The window's close button (or Alt+F4) ends a program that has
///           never asked for window events, as File > Exit does (status 0, no
///           exit prompt). Once the program has asked for them (a wait or a
///           poll of window events, or of every class: waitForEvent,
///           getNextEvent), the close request comes as WINDOW_CLOSING instead:
///           the window stays open and the program decides what to do (for
///           instance return from applicationMain).
///
/// \code
///       GWindow window;
///       int timer = window.startTimer(16);       // about 60 frames a second
///       while (true) {
///           GEvent e;
///           waitForEvent(e);
///           if (e.getEventClass() == TIMER_EVENT) { /* move and draw */ }
///           if (e.getEventClass() == KEY_EVENT && GKeyEvent(e).getKey() == ESCAPE_KEY) break;
///           if (e.getEventClass() == WINDOW_EVENT) break;   // asked to close
///       }
///       window.stopTimer(timer);
/// \endcode
///
///   The waits for one class (waitForMouseEvent, waitForClick, ...) drop the
///   events of the other classes they meet on the way.
///
/// The queue holds at most MAX_QUEUED_EVENTS events, so a program that reads
/// no events for a long time keeps its memory. When it is full, a new event
/// first pushes out the oldest motion event (MOUSE_MOVED, MOUSE_DRAGGED), else
/// the oldest event of a class the program has never asked for (a waitFor* or
/// getNext* of that class, or of any class: for a program that waits only for
/// clicks, its key, timer and window events); when every queued event may
/// still be wanted, the new event itself is left out, a whole press at a time:
/// a press left out takes its typed character, release and click with it, and
/// the release of a press already queued is always queued. A full queue takes
/// about 1 MB.
///
/// Every event, whatever its class, has the same fields, all held in GEvent;
/// subclasses add constructors, accessors and their own text form. Events are
/// values: the queue stores copies, and a subclass value is made from a GEvent
/// by a converting constructor (GKeyEvent(e) above).
#ifndef VELLO_GRAPHICS_GEVENTS_H
#define VELLO_GRAPHICS_GEVENTS_H

#include <string>

class GWindow;

/// Event classes (GEvent::getEventClass).
enum EventClassType {
    NULL_EVENT = 0,
    WINDOW_EVENT = 1,
    ACTION_EVENT = 2,
    TIMER_EVENT = 3,
    MOUSE_EVENT = 4,
    KEY_EVENT = 5
};

/// Kinds within a class (getEventType of the subclass).
enum EventType {
    WINDOW_ACTIVATED = 0,
    WINDOW_CLOSED = 1,
    WINDOW_CLOSING = 2,
    WINDOW_DEACTIVATED = 3,
    WINDOW_DEICONIFIED = 4,
    WINDOW_ICONIFIED = 5,
    WINDOW_OPENED = 6,

    MOUSE_PRESSED = 0,
    MOUSE_RELEASED = 1,
    MOUSE_CLICKED = 2,
    MOUSE_MOVED = 3,
    MOUSE_DRAGGED = 4,

    KEY_PRESSED = 0,
    KEY_RELEASED = 1,
    KEY_TYPED = 2,

    TIMER_TICKED = 0
};

/// Key codes of GKeyEvent::getKey for keys that are no printable character.
/// The first five are the control characters these keys type (getChar gives
/// them, and they come with KEY_TYPED); the others lie above 255 (getChar
/// gives NUL, and no KEY_TYPED comes). The keypad's keys give the same codes.
enum NamedKeyCode {
    BACKSPACE_KEY = 8,
    TAB_KEY = 9,     ///< Shift+Tab too, with isShiftKeyDown
    ENTER_KEY = 10,  ///< Return and the keypad's Enter: '\n'
    ESCAPE_KEY = 27,
    DELETE_KEY = 127,

    LEFT_ARROW_KEY = 256,
    RIGHT_ARROW_KEY = 257,
    UP_ARROW_KEY = 258,
    DOWN_ARROW_KEY = 259,
    HOME_KEY = 260,
    END_KEY = 261,
    PAGE_UP_KEY = 262,
    PAGE_DOWN_KEY = 263,
    F1_KEY = 265,  ///< F1_KEY + n - 1 is Fn, up to F12_KEY
    F2_KEY = 266,
    F3_KEY = 267,
    F4_KEY = 268,
    F5_KEY = 269,
    F6_KEY = 270,
    F7_KEY = 271,
    F8_KEY = 272,
    F9_KEY = 273,
    F10_KEY = 274,
    F11_KEY = 275,
    F12_KEY = 276
};

/// Bits of GKeyEvent::getModifiers.
enum ModifierKey { SHIFT_DOWN = 1, CONTROL_DOWN = 2, ALT_DOWN = 4 };

/// The most events the queue holds (see the top of this file).
const int MAX_QUEUED_EVENTS = 10000;

/// The common value of all events. A default GEvent is a null event: class
/// NULL_EVENT, not valid, empty strings, zero coordinates, time = now.
class GEvent {
public:
    /// A null event: class NULL_EVENT, not valid, time = now.
    GEvent();
    /// Ends the event; it owns nothing.
    virtual ~GEvent() = default;
    /// A copy, equal to e and independent of it (events are plain values).
    GEvent(const GEvent&) = default;
    /// Makes this event an independent copy of e.
    GEvent& operator=(const GEvent&) = default;

    /// The class number (0 to 5); no validity check.
    int getEventClass() const;
    /// Milliseconds since 1970-01-01 00:00 UTC at construction; no check.
    double getEventTime() const;
    /// True for an event made by a constructor with arguments or by a
    /// successful conversion.
    bool isValid() const;

    /// "GEvent(NULL)" for class 0, the subclass's text for classes 1 to 5,
    /// "GEvent(?)" otherwise.
    virtual std::string toString() const;

protected:
    /// Starts a valid event of the given class and type (time = now).
    GEvent(int eventClass, int eventType);
    /// Takes class, type, time, validity and window from `e` when `e` is valid
    /// and of class `wanted`; returns whether it did.
    bool adopt(const GEvent& e, int wanted);

    ///@{
    /// The fields of every kind of event; each subclass reads those of its class.
    int eventClass;
    int eventType;
    double time;
    bool valid;
    GWindow* window;
    std::string actionCommand;
    double x;
    double y;
    int keyCode;
    int modifiers;  ///< SHIFT_DOWN | CONTROL_DOWN | ALT_DOWN of a key event
    int timerId;    ///< the timer of a timer event; 0 when made by hand
    ///@}

    friend class GWindowEvent;
    friend class GActionEvent;
    friend class GTimerEvent;
    friend class GMouseEvent;
    friend class GKeyEvent;
};

/// An event about the window itself (activated, closed, ...).
class GWindowEvent : public GEvent {
public:
    GWindowEvent();                           ///< An invalid event of no class.
    GWindowEvent(int type, GWindow* window);  ///< A valid WINDOW_EVENT of `type` about `window`.
    explicit GWindowEvent(const GEvent& e);   ///< e as a window event; valid only if e is a valid window event.

    int getEventType() const;     ///< The type within the class; error "getEventType: Event is not valid" if invalid.
    GWindow* getGWindow() const;  ///< The window it happened in; no validity check.
    std::string toString() const override;  ///< "GWindowEvent:WINDOW_OPENED(0, 0)" or "GWindowEvent(?)"
};

/// An action of some source object, with a command text.
class GActionEvent : public GEvent {
public:
    /// An invalid action event (class NULL_EVENT).
    GActionEvent();
    /// A valid ACTION_EVENT of `type` from `source` with its command text.
    GActionEvent(int type, void* source, std::string actionCommand);
    /// Valid only if e is a valid action event.
    explicit GActionEvent(const GEvent& e);

    int getEventType() const;  ///< The type within the class; error "getEventType: Event is not valid" if invalid.
    void* getSource() const;   ///< The object that made the action; no validity check.
    std::string getActionCommand() const;   ///< The command text; error "getEventType: Event is not valid" if invalid.
    std::string toString() const override;  ///< "GActionEvent:ACTION_PERFORMED(cmd)" or "GActionEvent(?)"
};

/// A timer tick (type TIMER_TICKED when made by a timer of GWindow::startTimer).
class GTimerEvent : public GEvent {
public:
    /// An invalid timer event (class NULL_EVENT).
    GTimerEvent();
    /// A valid TIMER_EVENT of `type`, timer id 0.
    explicit GTimerEvent(int type);
    /// A valid TIMER_EVENT of `type` from the timer `timerId`.
    GTimerEvent(int type, int timerId);
    /// Valid only if e is a valid timer event.
    explicit GTimerEvent(const GEvent& e);

    int getEventType() const;  ///< The type within the class; error "getEventType: Event is not valid" if invalid.
    int getTimerId() const;    ///< what startTimer returned; error "getTimerId: Event is not valid"
    std::string toString() const override;  ///< "GTimerEvent:TIMER_TICKED()" or "GTimerEvent(?)"
};

/// A mouse press, release, click, move or drag at a point of the window.
class GMouseEvent : public GEvent {
public:
    /// An invalid mouse event (class NULL_EVENT), to be filled by waitForClick and the like.
    GMouseEvent();
    /// A valid MOUSE_EVENT of `type` at (x, y) in `window`.
    GMouseEvent(int type, GWindow* window, double x, double y);
    /// Valid only if e is a valid mouse event.
    explicit GMouseEvent(const GEvent& e);

    int getEventType() const;     ///< The type within the class; error "getEventType: Event is not valid" if invalid.
    GWindow* getGWindow() const;  ///< The window it happened in; no validity check.
    double getX() const;          ///< The x coordinate in the window; error "getX: Event is not valid" if invalid.
    double getY() const;          ///< The y coordinate in the window; error "getY: Event is not valid" if invalid.
    std::string toString() const override;  ///< "GMouseEvent:MOUSE_CLICKED(120, 45)" or "GMouseEvent(?)"
};

/// A key press, release or typed character (see the cheat sheet above).
class GKeyEvent : public GEvent {
public:
    /// An invalid key event (class NULL_EVENT), to be filled by waitForKeyEvent and the like.
    GKeyEvent();
    /// A valid KEY_EVENT of `type` for `keyCode` in `window`, no modifiers.
    GKeyEvent(int type, GWindow* window, int keyCode);
    /// The same with the modifiers held (SHIFT_DOWN | CONTROL_DOWN | ALT_DOWN).
    GKeyEvent(int type, GWindow* window, int keyCode, int modifiers);
    /// Valid only if e is a valid key event.
    explicit GKeyEvent(const GEvent& e);

    int getEventType() const;     ///< The type within the class; error "getEventType: Event is not valid" if invalid.
    GWindow* getGWindow() const;  ///< The window it happened in; no validity check.
    /// The key code (a character or a NamedKeyCode); error "getKey: Event is not valid" if invalid.
    int getKey() const;
    char getChar() const;      ///< key code 0..255 as a char, else NUL; error "getChar: Event is not valid"
    int getModifiers() const;  ///< SHIFT_DOWN | CONTROL_DOWN | ALT_DOWN; error "getModifiers: Event is not valid"
    /// Whether Shift was held; the same check as getModifiers.
    bool isShiftKeyDown() const;
    /// Whether Control was held; the same check as getModifiers.
    bool isControlKeyDown() const;
    /// Whether Alt was held; the same check as getModifiers.
    bool isAltKeyDown() const;
    /// "GKeyEvent:KEY_TYPED('A')", "GKeyEvent:KEY_TYPED('\11')" or "GKeyEvent(?)".
    std::string toString() const override;
};

// --- Taking events (application thread; oldest first) ---

/// Takes the next event if there is one; false and e unchanged otherwise.
bool getNextEvent(GEvent& e);

/// Takes events until a window event comes (others are dropped); false when
/// the queue runs empty first, leaving e unchanged.
bool getNextWindowEvent(GWindowEvent& e);
/// Takes events until an action event comes (others are dropped); false when
/// the queue runs empty first, leaving e unchanged.
bool getNextActionEvent(GActionEvent& e);
/// Takes events until a mouse event comes (others are dropped); false when
/// the queue runs empty first, leaving e unchanged.
bool getNextMouseEvent(GMouseEvent& e);
/// Takes events until a key event comes (others are dropped); false when the
/// queue runs empty first, leaving e unchanged.
bool getNextKeyEvent(GKeyEvent& e);

/// Repaints the current window, then blocks (no time limit) until an event is
/// queued and takes it. When the queue is empty and no event can come any
/// more (the display was lost, the window is gone, there is no display), or
/// none can come now because the window is hidden (setVisible(false), or made
/// hidden) and no timer runs, raises "waitForEvent: No event can come,
/// because " and the reason, such as "the display was lost" or "the graphics
/// window is hidden". A window shown again can be waited on again.
void waitForEvent(GEvent& e);

/// Waits until a window event comes, dropping others; waitForEvent's error,
/// named "waitForWindowEvent".
void waitForWindowEvent(GWindowEvent& e);
/// Waits until an action event comes, dropping others; waitForEvent's error,
/// named "waitForActionEvent".
void waitForActionEvent(GActionEvent& e);
/// Waits until a mouse event comes, dropping others; waitForEvent's error,
/// named "waitForMouseEvent".
void waitForMouseEvent(GMouseEvent& e);
/// Waits until a key event comes, dropping others; waitForEvent's error,
/// named "waitForKeyEvent".
void waitForKeyEvent(GKeyEvent& e);

/// Waits for mouse events until a MOUSE_CLICKED comes and hands it back in e.
void waitForClick(GMouseEvent& e);
/// Waits for mouse events until a MOUSE_CLICKED comes: a program that ends
/// with it keeps its window on the screen until the user clicks.
void waitForClick();

// --- Producing events (any thread; the graphics thread in practice) ---

/// Adds a copy of e at the end of the queue, within MAX_QUEUED_EVENTS as the
/// top of this file says, and wakes a waiting thread. The queue is guarded, so
/// no wake-up is lost between a waiter's emptiness test and its sleep. A tick
/// of a timer (id above 0) whose previous tick is still queued is left out.
void enqueueEvent(const GEvent& e);

#endif
