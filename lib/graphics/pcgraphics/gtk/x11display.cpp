// x11display.cpp: keeps a lost X connection from ending the whole process.
// Runs on the graphics thread. Kept apart because Xlib's macros (None,
// Status, ...) clash with names of the rest of the library.
#include "graphics/pcgraphics/gtk/x11display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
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

void publishDrawingArea(GtkWidget* area) {
    GdkWindow* own = gtk_widget_get_window(area);
    if (own == nullptr || !GDK_IS_X11_DISPLAY(gdk_window_get_display(own))) return;
    // The area's GDK window is client-side; walk up to the native toplevel.
    GdkWindow* top = gdk_window_get_toplevel(own);
    double x = 0, y = 0;
    for (GdkWindow* w = own; w != top && w != nullptr; w = gdk_window_get_parent(w)) {
        gdk_window_coords_to_parent(w, x, y, &x, &y);
    }
    long place[4] = {long(x), long(y), gdk_window_get_width(own), gdk_window_get_height(own)};
    Display* display = GDK_WINDOW_XDISPLAY(top);
    XChangeProperty(display, GDK_WINDOW_XID(top), XInternAtom(display, "_VELLO_DRAWING_AREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(place), 4);
}

}  // namespace pcgraphics
