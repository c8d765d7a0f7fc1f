// mouse.h: turns the drawing area's button and motion events into queued
// mouse events, with the click rule (a release within 2 pixels and 500 ms of
// its press, nothing queued between them, adds MOUSE_CLICKED).
// Runs on the graphics thread. The GDK entry point is meant to be connected
// to "button-press-event", "button-release-event" and "motion-notify-event"
// of the drawing area (with GDK_BUTTON_PRESS_MASK, GDK_BUTTON_RELEASE_MASK and
// GDK_POINTER_MOTION_MASK set); it reads the current window from the platform.
#ifndef VELLO_PCGRAPHICS_MOUSE_H
#define VELLO_PCGRAPHICS_MOUSE_H

class GWindow;
typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;

namespace pcgraphics {

// What the pointer did, in the toolkit-neutral form the click rule works on.
enum class MouseMessage { Move, LeftDown, LeftUp, MiddleDown, MiddleUp, RightDown, RightUp, Other };

// Applies one pointer message at (x, y) of the drawing area: updates the
// button state (left 4, middle 2, right 1), queues the event it means (if any)
// for `window`, and a click after it when the click rule holds.
void handleMouseMessage(MouseMessage message, double x, double y, GWindow* window);

// Forgets the buttons held down (InitGraphics calls it for each new window).
void resetMouseState();

// GDK signal handler for the three signals above; double and triple presses
// are ignored. Returns FALSE so other handlers still run.
int handleGdkMouseEvent(GtkWidget* widget, GdkEvent* event, void* data);

} // namespace pcgraphics

#endif
