// inputsink.h: the road from the platform up to the event queue. The
// platform core makes input values of its own (no event class of the
// portable layer is known down here); the event queue, above, installs the
// sink that turns them into GEvents and keeps the queue's input state.
// Toolkit-free; any thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_INPUTSINK_H
#define VELLO_GRAPHICS_PCGRAPHICS_INPUTSINK_H

#include <string>

namespace pcgraphics {

// The numbers are the event types of the portable layer (checked there).
enum class MouseAction { Pressed = 0, Released = 1, Clicked = 2, Moved = 3, Dragged = 4 };
enum class KeyAction { Pressed = 0, Released = 1, Typed = 2 };

// Key codes a backend reports: a Latin-1 character, or one of these.
namespace keycode {
const int BACKSPACE = 8;
const int TAB = 9;
const int ENTER = 10;
const int ESCAPE = 27;
const int DELETE_CHAR = 127;
const int LEFT_ARROW = 256;
const int RIGHT_ARROW = 257;
const int UP_ARROW = 258;
const int DOWN_ARROW = 259;
const int HOME = 260;
const int END = 261;
const int PAGE_UP = 262;
const int PAGE_DOWN = 263;
const int F1 = 265;  // F1 + n - 1 is Fn, up to F12
const int F12 = 276;
}  // namespace keycode

// SHIFT | CONTROL | ALT, as the portable layer's modifier bits.
namespace modifier {
const int SHIFT = 1;
const int CONTROL = 2;
const int ALT = 4;
}  // namespace modifier

// One piece of input for the queue; the window it belongs to is the current one.
struct InputEvent {
    enum class Kind { Mouse, Key, Timer, WindowClosing };
    Kind kind;
    int type;  // a MouseAction or KeyAction number; 0 otherwise
    double x;
    double y;
    int keyCode;
    int modifiers;
    int timerId;

    static InputEvent mouse(MouseAction action, double x, double y);
    static InputEvent key(KeyAction action, int keyCode, int modifiers);
    static InputEvent timer(int timerId);
    static InputEvent windowClosing();
};

// What the queue does with input and with the news that input ended (the
// reasons end "No event can come, because " of a wait).
struct InputSink {
    void (*enqueue)(const InputEvent& e);
    // The window cannot bring events any more; with timers, neither can they.
    void (*endInput)(const std::string& reason, bool timersToo);
    void (*reopenInput)();
    void (*hideInput)(const std::string& reason);
    void (*showInput)();
    void (*setTimersRunning)(bool running);
    void (*discardTimerEvents)(int timerId);
    // Whether the program has ever asked for window events.
    bool (*windowEventsWanted)();
};

// Installed once by the queue at start-up; until then (or in a program that
// never takes events) input goes nowhere and no window event is wanted.
void installInputSink(const InputSink* sink);
const InputSink& inputSink();

}  // namespace pcgraphics

#endif
