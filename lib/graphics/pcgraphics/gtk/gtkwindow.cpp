// gtkwindow.cpp: the GTK backend's event loop for the core's graphics
// thread (graphicsthread.cpp): GTK's start on that thread, the window (menu
// bar, drawing area of exactly the image's size), painting the drawing area
// from the offscreen image, the repaint tick's GLib source, and message
// boxes. Input is gtkinput.cpp's, the menu bar and dialogs menus.cpp's.
//
// Threads: everything here runs on the graphics thread, except post and the
// timers (gtktimers.cpp), which GLib lets any thread call.
#include "graphics/pcgraphics/gtk/gtkwindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/gtk/gtkinput.h"
#include "graphics/pcgraphics/gtk/gtktimers.h"
#include "graphics/pcgraphics/gtk/menus.h"
#include "graphics/pcgraphics/gtk/x11display.h"
#include "graphics/pcgraphics/gtk/x11paint.h"
#include "graphics/pcgraphics/image.h"

namespace pcgraphics {

namespace {

// The GTK objects; graphics thread only.
struct Widgets {
    GtkWidget* window = nullptr;    // the toplevel
    GtkWidget* area = nullptr;      // the drawing area, exactly the image's size
    GtkWidget* menuBar = nullptr;   // the menu bar
    unsigned int repaintTimer = 0;  // the repaint tick's source id
};

Widgets& widgets() {
    static Widgets* w = new Widgets();
    return *w;
}

// --- Painting ---------------------------------------------------------------

bool painted = false;  // the drawing area has been painted once

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer) {
    painted = true;
    ImageGuard image;
    if (const std::uint32_t* pixels = image.pixels()) {
        // The image's layout is cairo's RGB24: wrapped, not copied. cairo
        // only reads it here, under the guard.
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)),
                                                CAIRO_FORMAT_RGB24, image.width(), image.height(), image.stride() * 4);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);  // lets go of the surface before it is destroyed
        cairo_surface_destroy(surface);
    }
    return TRUE;
}

// Paints `rect` at once; with `wait`, also waits until the X server has drawn it.
bool showArea(PixelRect rect, bool wait) {
    Widgets& wd = widgets();
    if (wd.area == nullptr) return false;
    X11Paint paint = X11Paint::NotPainted;
    {
        ImageGuard image;
        const std::uint32_t* pixels = image.pixels();
        PixelRect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, image.width()),
                    std::min(rect.bottom, image.height())};
        if (pixels != nullptr && r.isEmpty()) {
            paint = X11Paint::Shown;
        } else if (pixels != nullptr) {
            paint = paintAreaOnX11(wd.area, pixels, image.width(), image.height(), image.stride(), r.left, r.top,
                                   r.right, r.bottom);
        }
    }
    // Elsewhere than on X11, GTK paints it.
    if (paint == X11Paint::NotPainted) {
        gtk_widget_queue_draw_area(wd.area, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        GdkWindow* window = gtk_widget_get_window(wd.window);
        // The synchronous paint; GTK 3 keeps it working although deprecated.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        if (window != nullptr) gdk_window_process_updates(window, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    if (wd.window == nullptr) return false;  // the display went away meanwhile
    GdkDisplay* display = gtk_widget_get_display(wd.window);
    if (wait && paint != X11Paint::Shown) {
        gdk_display_sync(display);
    } else {
        gdk_display_flush(display);
    }
    return true;
}

gboolean onTick(gpointer) {
    if (repaintTick()) return G_SOURCE_CONTINUE;
    widgets().repaintTimer = 0;
    return G_SOURCE_REMOVE;
}

void startRepaintTick(unsigned periodMs) {
    Widgets& wd = widgets();
    if (wd.area != nullptr && wd.repaintTimer == 0) wd.repaintTimer = g_timeout_add(periodMs, onTick, nullptr);
}

void stopRepaintTick() {
    Widgets& wd = widgets();
    if (wd.repaintTimer != 0) g_source_remove(wd.repaintTimer);
    wd.repaintTimer = 0;
}

// --- The window ---------------------------------------------------------------

void onAreaRealize(GtkWidget* area, gpointer) {
    publishDrawingArea(area);
    GdkDisplay* display = gtk_widget_get_display(area);
    GdkCursor* cursor = gdk_cursor_new_for_display(display, GDK_CROSSHAIR);
    gdk_window_set_cursor(gtk_widget_get_window(area), cursor);
    g_object_unref(cursor);
}

// The toplevel is being destroyed. Ours is forgotten before we destroy it;
// still known here, it was destroyed from outside (another client destroyed
// its X window, and GTK destroys the widget in turn): from now on it is as
// if the display were lost for it, the widgets are dead and no event can
// come. The thread goes on serving the main thread and message boxes.
void onWindowDestroyed(GtkWidget* window, gpointer) {
    Widgets& wd = widgets();
    if (wd.window != window) return;
    if (wd.repaintTimer != 0) g_source_remove(wd.repaintTimer);
    forgetX11Paint();
    wd = Widgets();
    reportWindowGone();
}

// Lets GTK map and paint the new window once (bounded), so the window is on
// the screen when the main thread goes on.
void waitForFirstPaint() {
    painted = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (!painted && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void openWindow(int width, int height, const std::string& title) {
    // The window class the window manager sees (WM_CLASS on X11); read when
    // the window is realised.
    gdk_set_program_class("VelloGraphicsWindow");
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    connectInputSignals(window);
    g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), nullptr);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), 10, 2);
    GdkPixbuf* icon = createWindowIcon();
    gtk_window_set_icon(GTK_WINDOW(window), icon);
    g_object_unref(icon);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget* bar = createMenuBar();
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);

    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, width, height);
    gtk_widget_set_halign(area, GTK_ALIGN_START);
    gtk_widget_set_valign(area, GTK_ALIGN_START);
    g_signal_connect(area, "draw", G_CALLBACK(onDraw), nullptr);
    g_signal_connect(area, "realize", G_CALLBACK(onAreaRealize), nullptr);
    connectPointerSignals(area);
    gtk_box_pack_start(GTK_BOX(box), area, FALSE, FALSE, 0);

    Widgets& wd = widgets();
    wd.window = window;
    wd.area = area;
    wd.menuBar = bar;
    gtk_widget_show_all(window);
    prepareX11Paint(area);
    waitForFirstPaint();
}

void closeWindow() {
    stopRepaintTick();
    forgetX11Paint();
    Widgets& wd = widgets();
    GtkWidget* window = wd.window;
    GtkWidget* bar = wd.menuBar;
    wd.window = nullptr;
    wd.area = nullptr;
    wd.menuBar = nullptr;
    // An open menu closes first, while its window is whole: closed as the
    // window is taken apart, it would ask a window it no longer has to hide
    // its mnemonics (a GLib warning and a GTK critical on the console).
    if (bar != nullptr) gtk_menu_shell_deactivate(GTK_MENU_SHELL(bar));
    if (window != nullptr) gtk_widget_destroy(window);
}

bool hasWindow() {
    return widgets().window != nullptr;
}

// --- The loop -----------------------------------------------------------------

// The X connection broke, inside some X call of GTK on this thread: forget
// the widgets without touching them and tell the core. This thread does not
// return from here (x11display.cpp).
void onDisplayLost() {
    widgets() = Widgets();
    reportDisplayLost();
}

// GDK probes OpenGL when it opens an X display, and maps Mesa and LLVM (tens
// of megabytes), although the window only ever shows a cairo image. It reads
// GDK_GL once, in gtk_init; a value the user gave is left as it is. True when
// the value is ours, to be taken back once gtk_init has read it. On the
// graphics thread while the main thread waits for the start, so no other
// thread reads the environment meanwhile.
bool keepOpenGlUnloaded() {
    if (g_getenv("GDK_GL") != nullptr) return false;
    g_setenv("GDK_GL", "disable", TRUE);
    return true;
}

bool connect() {
    keepSettingsOffAMissingSessionBus();
    // Before GTK reads its settings and opens the display, so that neither
    // OpenGL nor a display lost meanwhile can take the process down.
    bool openGlSettingIsOurs = keepOpenGlUnloaded();
    installDisplayLossHandler(onDisplayLost);
    bool initialised = gtk_init_check(nullptr, nullptr);
    // The toolkit's D-Bus sockets want SIGPIPE ignored, and its set-up ignores
    // it on most systems but not all: ignored always from here on, so a
    // window program always meets a closed output pipe as a failed write.
    signal(SIGPIPE, SIG_IGN);
    // Read by now: the program and its child processes see the environment
    // they were given.
    if (openGlSettingIsOurs) g_unsetenv("GDK_GL");
    return initialised;
}

void runLoop() {
    gtk_main();
}

void quitLoop() {
    gtk_main_quit();
}

// Lets GTK drop what the destroyed window left queued.
void drainLoop() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Calls posted to the loop, oldest first; each idle source runs one. They
// pass through this queue under its own lock rather than as the source's
// data: GLib's own locking is invisible to the thread sanitizer, and the
// lock makes the hand-over plain to see.
struct PostedCalls {
    std::mutex lock;
    std::deque<std::pair<void (*)(void*), void*>> calls;
};

PostedCalls& postedCalls() {
    static PostedCalls* p = new PostedCalls;
    return *p;
}

gboolean runPosted(gpointer) {
    std::pair<void (*)(void*), void*> call;
    {
        PostedCalls& p = postedCalls();
        std::lock_guard<std::mutex> guard(p.lock);
        if (p.calls.empty()) return G_SOURCE_REMOVE;
        call = p.calls.front();
        p.calls.pop_front();
    }
    call.first(call.second);
    return G_SOURCE_REMOVE;
}

// An idle source only queues, and is safe from any thread; not
// g_main_context_invoke, which runs at once on a thread whose loop has not
// started. At the default priority, so a flush the main thread waits for
// is not held up behind GTK's own idle work.
void post(void (*fn)(void*), void* data) {
    {
        PostedCalls& p = postedCalls();
        std::lock_guard<std::mutex> guard(p.lock);
        p.calls.emplace_back(fn, data);
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, nullptr, nullptr);
}

void setVisible(bool flag) {
    GtkWidget* window = widgets().window;
    if (window == nullptr) return;
    if (flag) {
        gtk_widget_show(window);
    } else {
        gtk_widget_hide(window);
    }
}

void setTitle(const std::string& title) {
    GtkWidget* window = widgets().window;
    if (window != nullptr) gtk_window_set_title(GTK_WINDOW(window), title.c_str());
}

// --- Message boxes ----------------------------------------------------------------

void messageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    GtkWidget* window = widgets().window;
    GtkWindow* owner = window != nullptr ? GTK_WINDOW(window) : nullptr;
    GtkWidget* dialog =
        gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const char* iconName = nullptr;
    switch (icon) {
    case MessageBoxIcon::Error: iconName = "dialog-error"; break;
    case MessageBoxIcon::Warning: iconName = "dialog-warning"; break;
    case MessageBoxIcon::Information: iconName = "dialog-information"; break;
    case MessageBoxIcon::None: break;
    }
    if (iconName != nullptr) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget* image = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(image);
    }
    runDialogAndDestroy(dialog);
}

const EventLoop GTK_LOOP = {connect,
                            openWindow,
                            closeWindow,
                            hasWindow,
                            runLoop,
                            quitLoop,
                            drainLoop,
                            post,
                            startRepaintTick,
                            stopRepaintTick,
                            showArea,
                            setVisible,
                            setTitle,
                            messageBox,
                            copyImageToGtkClipboard,
                            askSaveFileWithGtk,
                            startGtkTimer,
                            stopGtkTimer,
                            &X11_IMAGE_MEMORY};

}  // namespace

// The program was built for GTK: it gets a window.
const Backend& defaultBackend() {
    static const Backend& backend = threadedBackend(GTK_LOOP);
    return backend;
}

GtkWidget* graphicsWindowWidget() {
    return widgets().window;
}

}  // namespace pcgraphics
