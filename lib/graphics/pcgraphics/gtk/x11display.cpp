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

// Xlib calls this on the thread whose X call failed, for any display (also
// the one gtk_init_check is still setting up), with the display's mutex
// already released and its user lock (XLockDisplay's) taken for this thread;
// after it, the display's exit handler would end the process. Returning
// would be undefined anyway: the failed call (XPending, say) releases the
// mutex a second time on its way out; and longjmp would skip the cleanup of
// Xlib, GLib and GTK alike. So the thread gives the user lock back
// (libraries still close the display at exit), reports the loss and stays
// here, asleep, for the rest of the process; nothing waits for it.
[[noreturn]] int onIOError(Display* display) {
    XUnlockDisplay(display);
    if (lostCallback != nullptr) lostCallback();
    for (;;) pause();
}

}  // namespace

void installDisplayLossHandler(void (*onLost)()) {
    lostCallback = onLost;
    // GDK sets Xlib's handlers (its own ends the process) when its X11
    // display class is first made, right after it opens the display inside
    // gtk_init_check. Made here first, the class sets them now, and ours
    // takes over before the first X call. The class lives on in any case.
    g_type_class_ref(GDK_TYPE_X11_DISPLAY);
    XSetIOErrorHandler(onIOError);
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
