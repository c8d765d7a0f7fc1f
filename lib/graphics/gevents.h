/// \file
/// gevents.h: event values of the graphics window and the operations that take
/// them from the process-wide event queue.
///
/// Only mouse events are produced (by the graphics thread); the other classes
/// can be built and queued by the same machinery. Every event, whatever its
/// class, has the same fields, all held in GEvent; subclasses add constructors,
/// accessors and their own text form. Events are values: the queue stores
/// copies, and a subclass value is made from a GEvent by a converting
/// constructor. Portable: no toolkit header is included here.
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
    KEY_TYPED = 2
};

/// The common value of all events. A default GEvent is a null event: class
/// NULL_EVENT, not valid, empty strings, zero coordinates, time = now.
class GEvent {
public:
    GEvent();
    virtual ~GEvent() = default;
    ///@{
    /// Events are plain values: copies are equal and independent.
    GEvent(const GEvent&) = default;
    GEvent& operator=(const GEvent&) = default;
    ///@}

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
    GWindowEvent();                                  ///< invalid, no class
    GWindowEvent(int type, GWindow* window);         ///< valid WINDOW_EVENT
    explicit GWindowEvent(const GEvent& e);          ///< valid only if e is a valid window event

    int getEventType() const;                        ///< error "getEventType: Event is not valid" if invalid
    GWindow* getGWindow() const;                     ///< no check
    std::string toString() const override;           ///< "GWindowEvent:WINDOW_OPENED(0, 0)" or "GWindowEvent(?)"
};

/// An action of some source object, with a command text.
class GActionEvent : public GEvent {
public:
    GActionEvent();
    /// A valid ACTION_EVENT of `type` from `source` with its command text.
    GActionEvent(int type, void* source, std::string actionCommand);
    /// Valid only if e is a valid action event.
    explicit GActionEvent(const GEvent& e);

    int getEventType() const;                        ///< error "getEventType: Event is not valid" if invalid
    void* getSource() const;                         ///< no check
    std::string getActionCommand() const;            ///< error "getEventType: Event is not valid" if invalid
    std::string toString() const override;           ///< "GActionEvent:ACTION_PERFORMED(cmd)" or "GActionEvent(?)"
};

/// A timer tick.
class GTimerEvent : public GEvent {
public:
    GTimerEvent();
    /// A valid TIMER_EVENT of `type`.
    explicit GTimerEvent(int type);
    /// Valid only if e is a valid timer event.
    explicit GTimerEvent(const GEvent& e);

    int getEventType() const;                        ///< error "getEventType: Event is not valid" if invalid
    std::string toString() const override;           ///< "GTimerEvent:TIMER_TICKED()" or "GTimerEvent(?)"
};

/// A mouse press, release, click, move or drag at a point of the window.
class GMouseEvent : public GEvent {
public:
    GMouseEvent();
    /// A valid MOUSE_EVENT of `type` at (x, y) in `window`.
    GMouseEvent(int type, GWindow* window, double x, double y);
    /// Valid only if e is a valid mouse event.
    explicit GMouseEvent(const GEvent& e);

    int getEventType() const;                        ///< error "getEventType: Event is not valid" if invalid
    GWindow* getGWindow() const;                     ///< no check
    double getX() const;                             ///< error "getX: Event is not valid" if invalid
    double getY() const;                             ///< error "getY: Event is not valid" if invalid
    std::string toString() const override;           ///< "GMouseEvent:MOUSE_CLICKED(120, 45)" or "GMouseEvent(?)"
};

/// A key press, release or typed character.
class GKeyEvent : public GEvent {
public:
    GKeyEvent();
    /// A valid KEY_EVENT of `type` for `keyCode` in `window`.
    GKeyEvent(int type, GWindow* window, int keyCode);
    /// Valid only if e is a valid key event.
    explicit GKeyEvent(const GEvent& e);

    int getEventType() const;                        ///< error "getEventType: Event is not valid" if invalid
    GWindow* getGWindow() const;                     ///< no check
    int getKey() const;                              ///< error "getKey: Event is not valid" if invalid
    char getChar() const;                            ///< key code 0..255 as a char, else NUL; error "getChar: Event is not valid"
    std::string toString() const override;           ///< "GKeyEvent:KEY_TYPED('A')", "GKeyEvent:KEY_TYPED('\11')" or "GKeyEvent(?)"
};

// --- Taking events (application thread; oldest first) ---

/// Takes the next event if there is one; false and e unchanged otherwise.
bool getNextEvent(GEvent& e);

///@{
/// Take events until one of the wanted class comes (others are dropped);
/// false when the queue runs empty first, leaving the argument unchanged.
bool getNextWindowEvent(GWindowEvent& e);
bool getNextActionEvent(GActionEvent& e);
bool getNextMouseEvent(GMouseEvent& e);
bool getNextKeyEvent(GKeyEvent& e);
///@}

/// Repaints the current window, then blocks (no time limit) until an event is
/// queued and takes it. When the queue is empty and no event can come any
/// more (the display was lost, the window is gone, there is no display),
/// raises "waitForEvent: No event can come, because " and the reason, such
/// as "the display was lost".
void waitForEvent(GEvent& e);

///@{
/// Repeat waitForEvent until an event of the wanted class comes, dropping
/// others; the same error, named after the operation called.
void waitForWindowEvent(GWindowEvent& e);
void waitForActionEvent(GActionEvent& e);
void waitForMouseEvent(GMouseEvent& e);
void waitForKeyEvent(GKeyEvent& e);
///@}

///@{
/// Waits for mouse events until a MOUSE_CLICKED comes; the first form hands it back.
void waitForClick(GMouseEvent& e);
void waitForClick();
///@}

// --- Producing events (any thread; the graphics thread in practice) ---

/// Adds a copy of e at the end of the queue and wakes a waiting thread.
/// The queue is guarded, so no wake-up is lost between a waiter's emptiness
/// test and its sleep.
void enqueueEvent(const GEvent& e);

#endif
