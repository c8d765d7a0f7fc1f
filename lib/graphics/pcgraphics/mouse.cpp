// mouse.cpp: the button state and the click rule, toolkit-free. Graphics
// thread (reset may come from the main thread at window start, hence the lock).
#include "graphics/pcgraphics/mouse.h"

#include <cmath>
#include <mutex>

#include "graphics/pcgraphics/clock.h"
#include "graphics/pcgraphics/inputsink.h"
#include "graphics/pcgraphics/inputstate.h"

namespace pcgraphics {

namespace {

const int LEFT_BUTTON = 4;
const int MIDDLE_BUTTON = 2;
const int RIGHT_BUTTON = 1;

const int NO_EVENT = -1;

// The last mouse event queued, as far as the click rule needs it.
struct LastEvent {
    int type = NO_EVENT;  // NO_EVENT until the first queued mouse event
    double x = 0;
    double y = 0;
    double at = 0;  // when it was queued, on the monotonic clock
};

struct MouseState {
    std::mutex lock;
    int buttonState = 0;
    LastEvent last;
};

MouseState& mouse() {
    static MouseState* m = new MouseState;
    return *m;
}

// MOUSE_PRESSED when the button was up, none otherwise; marks it down.
int press(int& buttons, int bit) {
    int type = (buttons & bit) ? NO_EVENT : static_cast<int>(MouseAction::Pressed);
    buttons |= bit;
    return type;
}

// MOUSE_RELEASED when the button was down, none otherwise; marks it up.
int release(int& buttons, int bit) {
    int type = (buttons & bit) ? static_cast<int>(MouseAction::Released) : NO_EVENT;
    buttons &= ~bit;
    return type;
}

// The 500 ms go by the monotonic clock: a time-of-day change between press
// and release must not make or break a click.
bool isClick(const LastEvent& last, int type, double x, double y, double now) {
    return last.type == static_cast<int>(MouseAction::Pressed) && type == static_cast<int>(MouseAction::Released) &&
           std::fabs(last.x - x) < 2 && std::fabs(last.y - y) < 2 && now - last.at < 500;
}

}  // namespace

void handleMouseMessage(MouseMessage message, double x, double y) {
    MouseState& m = mouse();
    std::lock_guard<std::mutex> guard(m.lock);
    int type = NO_EVENT;
    switch (message) {
    case MouseMessage::Move:
        type = static_cast<int>(m.buttonState != 0 ? MouseAction::Dragged : MouseAction::Moved);
        break;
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
    if (type == NO_EVENT) return;
    double now = monotonicMilliseconds();
    const InputSink& sink = inputSink();
    sink.enqueue(InputEvent::mouse(static_cast<MouseAction>(type), x, y));
    if (isClick(m.last, type, x, y, now)) {
        type = static_cast<int>(MouseAction::Clicked);
        sink.enqueue(InputEvent::mouse(MouseAction::Clicked, x, y));
    }
    m.last = LastEvent{type, x, y, now};
}

void resetMouseState() {
    MouseState& m = mouse();
    std::lock_guard<std::mutex> guard(m.lock);
    m.buttonState = 0;
    m.last = LastEvent();
}

}  // namespace pcgraphics
