// mouse.h: turns the drawing area's button and motion events into queued
// mouse events, with the click rule (a release within 2 pixels and 500 ms of
// its press, nothing queued between them, adds MOUSE_CLICKED).
// Runs on the graphics thread: a backend translates its toolkit's pointer
// events into MouseMessages and hands them in here.
#ifndef VELLO_PCGRAPHICS_MOUSE_H
#define VELLO_PCGRAPHICS_MOUSE_H

namespace pcgraphics {

// What the pointer did, in the toolkit-neutral form the click rule works on.
enum class MouseMessage { Move, LeftDown, LeftUp, MiddleDown, MiddleUp, RightDown, RightUp, Other };

// Applies one pointer message at (x, y) of the drawing area: updates the
// button state (left 4, middle 2, right 1), queues the event it means (if any)
// for the current window, and a click after it when the click rule holds.
void handleMouseMessage(MouseMessage message, double x, double y);

// Forgets the buttons held down (InitGraphics calls it for each new window).
void resetMouseState();

}  // namespace pcgraphics

#endif
