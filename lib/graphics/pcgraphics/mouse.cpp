// mouse.cpp: the button state and the click rule, toolkit-free. Graphics
// thread (reset may come from the main thread at window start, hence the lock).
#include "graphics/pcgraphics/mouse.h"

#include <cmath>
#include <mutex>

#include "graphics/gevents.h"
#include "graphics/pcgraphics/clock.h"
#include "graphics/pcgraphics/inputstate.h"

namespace pcgraphics {

namespace {

const int LEFT_BUTTON = 4;
const int MIDDLE_BUTTON = 2;
const int RIGHT_BUTTON = 1;

struct MouseState {
    std::mutex lock;
    int buttonState = 0;
    GMouseEvent lastMouseEvent;  // invalid until the first queued mouse event
    double lastEventAt = 0;      // when it was queued, on the monotonic clock
};

MouseState& mouse() {
    static MouseState* m = new MouseState;
    return *m;
}

// MOUSE_PRESSED when the button was up, none otherwise; marks it down.
int press(int& buttons, int bit) {
    int type = (buttons & bit) ? -1 : MOUSE_PRESSED;
    buttons |= bit;
    return type;
}

// MOUSE_RELEASED when the button was down, none otherwise; marks it up.
int release(int& buttons, int bit) {
    int type = (buttons & bit) ? MOUSE_RELEASED : -1;
    buttons &= ~bit;
    return type;
}

// The 500 ms go by the monotonic clock: a time-of-day change between press
// and release must not make or break a click.
bool isClick(const GMouseEvent& last, double lastAt, const GMouseEvent& e, double now) {
    return last.isValid() && last.getEventType() == MOUSE_PRESSED && e.getEventType() == MOUSE_RELEASED &&
           std::fabs(last.getX() - e.getX()) < 2 && std::fabs(last.getY() - e.getY()) < 2 && now - lastAt < 500;
}

}  // namespace

void handleMouseMessage(MouseMessage message, double x, double y, GWindow* window) {
    MouseState& m = mouse();
    std::lock_guard<std::mutex> guard(m.lock);
    int type = -1;
    switch (message) {
    case MouseMessage::Move: type = m.buttonState != 0 ? MOUSE_DRAGGED : MOUSE_MOVED; break;
    case MouseMessage::LeftDown: type = press(m.buttonState, LEFT_BUTTON); break;
    case MouseMessage::LeftUp: type = release(m.buttonState, LEFT_BUTTON); break;
    case MouseMessage::RightDown: type = press(m.buttonState, RIGHT_BUTTON); break;
    case MouseMessage::RightUp: type = release(m.buttonState, RIGHT_BUTTON); break;
    case MouseMessage::MiddleDown: type = press(m.buttonState, MIDDLE_BUTTON); break;
    case MouseMessage::MiddleUp: type = release(m.buttonState, MIDDLE_BUTTON); break;
    default: break;  // double clicks, wheel, extra buttons
    }
    if (message != MouseMessage::Other) {
        setPointer(x, y);
        setMouseButtonsDown(m.buttonState != 0);
    }
    if (type < 0) return;
    GMouseEvent event(type, window, x, y);
    double now = monotonicMilliseconds();
    enqueueEvent(event);
    if (isClick(m.lastMouseEvent, m.lastEventAt, event, now)) {
        event = GMouseEvent(MOUSE_CLICKED, window, x, y);
        enqueueEvent(event);
    }
    m.lastMouseEvent = event;
    m.lastEventAt = now;
}

void resetMouseState() {
    MouseState& m = mouse();
    std::lock_guard<std::mutex> guard(m.lock);
    m.buttonState = 0;
    m.lastMouseEvent = GMouseEvent();
}

}  // namespace pcgraphics
