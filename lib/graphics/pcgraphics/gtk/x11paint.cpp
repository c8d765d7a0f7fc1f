// x11paint.cpp: repaints straight into the toplevel's X window rather than
// through GTK's paint, which first copies the image into a buffer of its own
// on the server and then that buffer into the window. GTK still paints the
// area from the image whenever the server asks (the window uncovered or
// shown again), so both ways show the same pixels.
//
// Best, the image itself lies in a memory file the server has mapped too
// (MIT-SHM 1.2, handed over as a file descriptor, so it works across
// namespaces such as vello-check's sandbox): one request puts the changed
// area, and the server reads it from our memory. That goes over a second
// connection of our own, whose errors (a window destroyed by another client)
// come back as replies instead of GDK's fatal handler. Otherwise cairo puts
// the pixels through GDK's connection. Kept apart because Xlib's macros
// clash with names of the rest of the library.
#include "graphics/pcgraphics/gtk/x11paint.h"

#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "graphics/pcgraphics/image.h"

namespace pcgraphics {

namespace {

// --- Image memory shared with the server ------------------------------------

// A block of image memory and the memory file behind it. Made and given back
// on the drawing thread, looked up by the graphics thread.
struct SharedBlock {
    std::uint32_t* words;
    std::size_t bytes;
    int fd;
};

std::mutex blocksLock;
std::vector<SharedBlock>& blocks() {
    static auto* b = new std::vector<SharedBlock>;
    return *b;
}

std::uint32_t* allocateShared(std::size_t words) {
    std::size_t bytes = words * sizeof(std::uint32_t);
    int fd = memfd_create("vello-image", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(blocksLock);
    blocks().push_back(SharedBlock{static_cast<std::uint32_t*>(memory), bytes, fd});
    return static_cast<std::uint32_t*>(memory);
}

void releaseShared(std::uint32_t* words) {
    std::lock_guard<std::mutex> guard(blocksLock);
    std::vector<SharedBlock>& b = blocks();
    for (auto i = b.begin(); i != b.end(); ++i) {
        if (i->words != words) continue;
        munmap(i->words, i->bytes);
        close(i->fd);
        b.erase(i);
        return;
    }
}

// A new descriptor of the memory file behind `words`, or -1 when the words
// are not such a block.
int sharedFileOf(const std::uint32_t* words) {
    std::lock_guard<std::mutex> guard(blocksLock);
    for (const SharedBlock& block : blocks()) {
        if (block.words == words) return fcntl(block.fd, F_DUPFD_CLOEXEC, 0);
    }
    return -1;
}

// --- Putting shared pixels -----------------------------------------------------

// The image's layout is the server's: 32 bits a pixel, red, green and blue
// in the low three bytes, least significant byte first.
bool serverTakesOurLayout(xcb_connection_t* c, xcb_visualid_t visual, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    std::uint32_t probe = 1;
    bool littleEndian = *reinterpret_cast<unsigned char*>(&probe) == 1;
    if (setup->image_byte_order != (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST)) return false;
    bool formatFits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) formatFits = f.data->bits_per_pixel == 32;
    }
    if (!formatFits) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual) continue;
                return v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
            }
        }
    }
    return false;
}

// What the shared path keeps for one window, `c` null when it has none;
// graphics thread only.
struct SharedPainter {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    std::uint8_t depth = 0;
    const std::uint32_t* attached = nullptr;  // the block the segment shows
    xcb_shm_seg_t segment = 0;
};

SharedPainter painter;

void dropSharedPainter() {
    // Closing the connection frees its segment and context on the server.
    if (painter.c != nullptr) xcb_disconnect(painter.c);
    painter = SharedPainter();
}

// Whether a request went through; any error found meanwhile is dropped.
bool checked(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return error == nullptr;
}

void setUpSharedPainter(GdkWindow* top) {
    Display* display = GDK_WINDOW_XDISPLAY(top);
    xcb_connection_t* c = xcb_connect(DisplayString(display), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    painter.c = c;
    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    bool fdsPass = version != nullptr &&
                   (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    GdkVisual* visual = gdk_window_get_visual(top);
    painter.depth = static_cast<std::uint8_t>(gdk_visual_get_depth(visual));
    if (!fdsPass ||
        !serverTakesOurLayout(c, static_cast<xcb_visualid_t>(XVisualIDFromVisual(GDK_VISUAL_XVISUAL(visual))),
                              painter.depth)) {
        dropSharedPainter();
        return;
    }
    painter.window = static_cast<xcb_window_t>(GDK_WINDOW_XID(top));
    painter.gc = xcb_generate_id(c);
    if (!checked(c, xcb_create_gc_checked(c, painter.gc, painter.window, 0, nullptr))) {
        dropSharedPainter();
    }
}

// Puts the rectangle from the shared block `pixels`; false when it cannot
// (the caller paints another way).
bool putShared(const std::uint32_t* pixels, int stride, int height, int x, int y, int left, int top, int right,
               int bottom) {
    xcb_connection_t* c = painter.c;
    // The request's fields are 16 bits wide.
    if (c == nullptr || stride > 0xFFFF || height > 0xFFFF || x + right > 0x7FFF || y + bottom > 0x7FFF) return false;
    if (painter.attached != pixels) {
        int fd = sharedFileOf(pixels);
        if (fd < 0) return false;  // a heap image
        if (painter.attached != nullptr) xcb_shm_detach(c, painter.segment);
        painter.attached = nullptr;
        painter.segment = xcb_generate_id(c);
        // The request takes the descriptor and closes it.
        if (!checked(c, xcb_shm_attach_fd_checked(c, painter.segment, fd, 1))) {
            dropSharedPainter();
            return false;
        }
        painter.attached = pixels;
    }
    xcb_shm_put_image(
        c, painter.window, painter.gc, static_cast<std::uint16_t>(stride), static_cast<std::uint16_t>(height),
        static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(right - left),
        static_cast<std::uint16_t>(bottom - top), static_cast<std::int16_t>(x + left),
        static_cast<std::int16_t>(y + top), painter.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, painter.segment, 0);
    // The server has read our memory once it answers a later request.
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    std::free(reply);
    // Errors (a window destroyed meanwhile) arrive as events here; nothing
    // else comes on this connection.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
    if (reply == nullptr) {
        // The connection broke: GDK's own notices whether the display is gone.
        dropSharedPainter();
        return false;
    }
    return true;
}

// --- Putting through cairo ------------------------------------------------------

// The toplevel's X window as a cairo surface, made for each new window.
cairo_surface_t* windowSurface = nullptr;
Window surfaceWindow = 0;

void putWithCairo(GdkWindow* top, const std::uint32_t* pixels, int width, int height, int stride, int x, int y,
                  int left, int top_, int right, int bottom) {
    Window xid = GDK_WINDOW_XID(top);
    int topWidth = gdk_window_get_width(top), topHeight = gdk_window_get_height(top);
    if (windowSurface == nullptr || surfaceWindow != xid) {
        if (windowSurface != nullptr) cairo_surface_destroy(windowSurface);
        windowSurface = cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(top), xid,
                                                  GDK_VISUAL_XVISUAL(gdk_window_get_visual(top)), topWidth, topHeight);
        surfaceWindow = xid;
    } else if (cairo_xlib_surface_get_width(windowSurface) != topWidth ||
               cairo_xlib_surface_get_height(windowSurface) != topHeight) {
        cairo_xlib_surface_set_size(windowSurface, topWidth, topHeight);
    }
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)),
                                            CAIRO_FORMAT_RGB24, width, height, stride * 4);
    cairo_t* cr = cairo_create(windowSurface);
    cairo_rectangle(cr, x + left, y + top_, right - left, bottom - top_);
    cairo_clip(cr);
    cairo_set_source_surface(cr, image, x, y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The pixels are read before the caller lets go of the image.
    cairo_surface_flush(windowSurface);
    cairo_surface_destroy(image);
}

}  // namespace

const ImageMemory X11_IMAGE_MEMORY = {allocateShared, releaseShared};

X11Paint paintAreaOnX11(GtkWidget* area, const std::uint32_t* pixels, int width, int height, int stride, int left,
                        int top, int right, int bottom) {
    GdkWindow* own = gtk_widget_get_window(area);
    if (own == nullptr || !GDK_IS_X11_DISPLAY(gdk_window_get_display(own))) return X11Paint::NotPainted;
    GtkWidget* toplevel = gtk_widget_get_toplevel(area);
    GdkWindow* topWindow = gdk_window_get_toplevel(own);
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(area, toplevel, 0, 0, &x, &y)) return X11Paint::NotPainted;
    if (putShared(pixels, stride, height, x, y, left, top, right, bottom)) return X11Paint::Shown;
    // Another client may destroy the window under our feet: its error must
    // not end the process (GDK's handler would); the destroy signal follows.
    GdkDisplay* display = gdk_window_get_display(topWindow);
    gdk_x11_display_error_trap_push(display);
    putWithCairo(topWindow, pixels, width, height, stride, x, y, left, top, right, bottom);
    gdk_x11_display_error_trap_pop_ignored(display);
    return X11Paint::Sent;
}

void prepareX11Paint(GtkWidget* area) {
    dropSharedPainter();
    GdkWindow* own = gtk_widget_get_window(area);
    if (own != nullptr && GDK_IS_X11_DISPLAY(gdk_window_get_display(own))) {
        setUpSharedPainter(gdk_window_get_toplevel(own));
    }
}

void forgetX11Paint() {
    dropSharedPainter();
    if (windowSurface == nullptr) return;
    // Its window may be gone already, and the server's objects with it.
    GdkDisplay* display = gdk_display_get_default();
    bool x11 = display != nullptr && GDK_IS_X11_DISPLAY(display);
    if (x11) gdk_x11_display_error_trap_push(display);
    cairo_surface_destroy(windowSurface);
    if (x11) gdk_x11_display_error_trap_pop_ignored(display);
    windowSurface = nullptr;
    surfaceWindow = 0;
}

}  // namespace pcgraphics
