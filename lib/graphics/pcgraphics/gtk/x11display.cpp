// x11display.cpp: keeps a lost X connection from ending the whole process,
// and paints the drawing area straight into its X window. Runs on the
// graphics thread. Kept apart because Xlib's macros (None,
// Status, ...) clash with names of the rest of the library.
#include "graphics/pcgraphics/gtk/x11display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo-xlib.h>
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

namespace {

// The toplevel's X window as a cairo surface, made for each new window.
cairo_surface_t* windowSurface = nullptr;
Window surfaceWindow = 0;

}  // namespace

// Straight into the toplevel's X window rather than through GTK's paint,
// which would first copy the image into a buffer of its own on the server
// and then that buffer into the window: one whole copy per frame less. GTK
// still paints the area from the image whenever the server asks (the
// window uncovered or shown again), so both ways show the same pixels.
bool paintAreaOnX11(GtkWidget* area, const std::uint32_t* pixels, int width, int height, int stride, int left, int top,
                    int right, int bottom) {
    GdkWindow* own = gtk_widget_get_window(area);
    if (own == nullptr || !GDK_IS_X11_DISPLAY(gdk_window_get_display(own))) return false;
    GtkWidget* toplevel = gtk_widget_get_toplevel(area);
    GdkWindow* topWindow = gdk_window_get_toplevel(own);
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(area, toplevel, 0, 0, &x, &y)) return false;
    Window xid = GDK_WINDOW_XID(topWindow);
    int topWidth = gdk_window_get_width(topWindow), topHeight = gdk_window_get_height(topWindow);
    if (windowSurface == nullptr || surfaceWindow != xid) {
        forgetX11Paint();
        windowSurface =
            cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(topWindow), xid,
                                      GDK_VISUAL_XVISUAL(gdk_window_get_visual(topWindow)), topWidth, topHeight);
        surfaceWindow = xid;
    } else if (cairo_xlib_surface_get_width(windowSurface) != topWidth ||
               cairo_xlib_surface_get_height(windowSurface) != topHeight) {
        cairo_xlib_surface_set_size(windowSurface, topWidth, topHeight);
    }
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)),
                                            CAIRO_FORMAT_RGB24, width, height, stride * 4);
    // Another client may destroy the window under our feet: its error must
    // not end the process (GDK's handler would), the destroy signal follows.
    GdkDisplay* display = gdk_window_get_display(topWindow);
    gdk_x11_display_error_trap_push(display);
    cairo_t* cr = cairo_create(windowSurface);
    cairo_rectangle(cr, x + left, y + top, right - left, bottom - top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, image, x, y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The pixels are read before the caller lets go of the image.
    cairo_surface_flush(windowSurface);
    gdk_x11_display_error_trap_pop_ignored(display);
    cairo_surface_destroy(image);
    return true;
}

void forgetX11Paint() {
    if (windowSurface == nullptr) return;
    // Its window may be gone already, and the server objects with it.
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_X11_DISPLAY(display)) gdk_x11_display_error_trap_push(display);
    cairo_surface_destroy(windowSurface);
    if (display != nullptr && GDK_IS_X11_DISPLAY(display)) gdk_x11_display_error_trap_pop_ignored(display);
    windowSurface = nullptr;
    surfaceWindow = 0;
}

}  // namespace pcgraphics
