// x11display.cpp: keeps a lost X connection from ending the whole process.
// Runs on the graphics thread. Kept apart because Xlib's macros (None,
// Status, ...) clash with names of the rest of the library.
#include "graphics/pcgraphics/x11display.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>

namespace pcgraphics {

namespace {

void (*lostCallback)() = nullptr;

// Called first; returning lets Xlib call the exit handler below.
int onIOError(Display*) {
    return 0;
}

// Xlib calls this, in place of exit, on the thread whose X call failed: the
// display's mutex already released, its user lock (XLockDisplay's) taken for
// this thread. Returning would be undefined: the failed call (XPending, say)
// releases the mutex a second time on its way out; and longjmp would skip
// the cleanup of Xlib, GLib and GTK alike. So the thread gives the user lock
// back (libraries still close the display at exit), reports the loss and
// stays here, asleep, for the rest of the process; nothing waits for it.
[[noreturn]] void onIOErrorExit(Display* display, void*) {
    XUnlockDisplay(display);
    if (lostCallback != nullptr) lostCallback();
    for (;;) pause();
}

}  // namespace

void installDisplayLossHandler(void (*onLost)()) {
    lostCallback = onLost;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
    XSetIOErrorHandler(onIOError);
    XSetIOErrorExitHandler(gdk_x11_display_get_xdisplay(display), onIOErrorExit, nullptr);
}

}  // namespace pcgraphics
