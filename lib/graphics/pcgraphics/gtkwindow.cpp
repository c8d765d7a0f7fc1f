// gtkwindow.cpp: the GTK backend. A dedicated graphics thread initialises
// GTK, creates and owns the window (menu bar, drawing area of exactly the
// image's size), runs the GTK loop with a 50 ms tick that shows changed areas,
// paints the drawing area from the offscreen image, and runs message boxes.
//
// Threads: everything named *OnGraphicsThread and every GTK callback runs on
// the graphics thread; the functions of gtkwindow.h and the message-box hook
// are called from the main thread and hand work over with runOnGraphicsThread,
// which queues it with g_idle_add and waits on a condition variable.
#include "graphics/pcgraphics/gtkwindow.h"

#include <gtk/gtk.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "graphics/pcgraphics/gtkinput.h"
#include "graphics/pcgraphics/menus.h"
#include "graphics/pcgraphics/mouse.h"
#include "graphics/pcgraphics/pctext.h"
#include "graphics/pcgraphics/platform.h"
#include "graphics/pcgraphics/x11display.h"
#include "runtime/messagebox.h"
#include "runtime/shutdown.h"

namespace pcgraphics {

namespace {

// The graphics thread and what the other threads know about it.
struct GraphicsThread {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool running = false;     // the GTK loop runs; guarded by mutex
    bool windowOpen = false;  // the window exists; guarded by mutex
    bool abandoned = false;   // the main thread stopped waiting for the start
    bool displayLost = false; // the X connection broke; GTK is unusable
    StartResult result = StartResult::Started;
};

GraphicsThread& gfx() {
    static GraphicsThread* state = new GraphicsThread();
    return *state;
}

thread_local bool onGraphicsThread = false;

// A piece of work for the graphics thread; shared with the idle source so a
// waiter that gives up leaves nothing dangling.
struct Job {
    std::function<void()> work;
    bool started = false;
    bool done = false;
    bool cancelled = false;
};

gboolean runJob(gpointer data) {
    std::shared_ptr<Job>& job = *static_cast<std::shared_ptr<Job>*>(data);
    GraphicsThread& t = gfx();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (job->cancelled) return G_SOURCE_REMOVE;
        job->started = true;
    }
    job->work();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        job->done = true;
    }
    t.changed.notify_all();
    return G_SOURCE_REMOVE;
}

void freeJob(gpointer data) {
    delete static_cast<std::shared_ptr<Job>*>(data);
}

// Runs work on the graphics thread and waits until it is done. Returns false
// (work not run) when no GTK loop runs or the loop ends first.
bool runOnGraphicsThread(std::function<void()> work) {
    if (onGraphicsThread) {
        work();
        return true;
    }
    GraphicsThread& t = gfx();
    std::shared_ptr<Job> job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock<std::mutex> lock(t.mutex);
    if (!t.running) return false;
    g_idle_add_full(G_PRIORITY_DEFAULT, runJob, new std::shared_ptr<Job>(job), freeJob);
    t.changed.wait(lock, [&] { return job->done || !t.running; });
    if (!job->done) job->cancelled = true;
    return job->done;
}

// Holds regionLock on the graphics thread.
class GraphicsRegionLock {
public:
    GraphicsRegionLock() : locked(platform().regionLock.acquire()) {}
    ~GraphicsRegionLock() {
        if (locked) platform().regionLock.release();
    }
    GraphicsRegionLock(const GraphicsRegionLock&) = delete;
    GraphicsRegionLock& operator=(const GraphicsRegionLock&) = delete;

private:
    bool locked;
};

// --- Painting ---------------------------------------------------------------

bool painted = false;  // the drawing area has been painted once

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer) {
    GraphicsPlatform& p = platform();
    painted = true;
    GraphicsRegionLock lock;
    if (p.offscreenImage != nullptr) {
        if (p.pixelsWrittenDirectly) {
            cairo_surface_mark_dirty(p.offscreenImage);
            p.pixelsWrittenDirectly = false;
        }
        cairo_set_source_surface(cr, p.offscreenImage, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    return TRUE;
}

// Takes the changed area (the whole image when nothing changed) and paints
// it at once; with `wait`, also waits until the X server has drawn it.
void flushOnGraphicsThread(bool wait) {
    GraphicsPlatform& p = platform();
    PixelRect rect;
    {
        GraphicsRegionLock lock;
        rect = p.invalidRegion;
        if (rect.isEmpty()) rect = PixelRect{0, 0, p.windowWidth, p.windowHeight};
        p.invalidRegion = PixelRect{0, 0, 0, 0};
        p.dirty.store(false);
    }
    if (p.drawingArea == nullptr) return;
    gtk_widget_queue_draw_area(p.drawingArea, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    GdkWindow* window = gtk_widget_get_window(p.graphicsWindow);
    // The synchronous paint; GTK 3 keeps it working although deprecated.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (window != nullptr) gdk_window_process_updates(window, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (p.graphicsWindow == nullptr) return;  // the display went away meanwhile
    GdkDisplay* display = gtk_widget_get_display(p.graphicsWindow);
    if (wait) {
        gdk_display_sync(display);
    } else {
        gdk_display_flush(display);
    }
}

gboolean onTick(gpointer) {
    if (platform().dirty.load()) flushOnGraphicsThread(false);
    return G_SOURCE_CONTINUE;
}

// --- The window ---------------------------------------------------------------

// The built-in icon: a white V on a blue rounded square.
const char* const ICON_ROWS[32] = {
    "................................",
    "....bbbbbbbbbbbbbbbbbbbbbbbb....",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbwwwbbbbbbbbbbbbbbbwwwbbbb.",
    ".bbbbbwwwwbbbbbbbbbbbbbwwwwbbbb.",
    ".bbbbbbwwwbbbbbbbbbbbbbwwwbbbbb.",
    ".bbbbbbwwwbbbbbbbbbbbbbwwwbbbbb.",
    ".bbbbbbbwwwbbbbbbbbbbbwwwbbbbbb.",
    ".bbbbbbbwwwbbbbbbbbbbbwwwbbbbbb.",
    ".bbbbbbbbwwwbbbbbbbbbwwwbbbbbbb.",
    ".bbbbbbbbwwwbbbbbbbbbwwwbbbbbbb.",
    ".bbbbbbbbwwwwbbbbbbbwwwbbbbbbbb.",
    ".bbbbbbbbbwwwbbbbbbbwwwbbbbbbbb.",
    ".dddddddddwwwwdddddwwwwdddddddd.",
    ".ddddddddddwwwdddddwwwddddddddd.",
    ".ddddddddddwwwdddddwwwddddddddd.",
    ".dddddddddddwwwdddwwwdddddddddd.",
    ".dddddddddddwwwdddwwwdddddddddd.",
    ".ddddddddddddwwwdwwwddddddddddd.",
    ".ddddddddddddwwwdwwwddddddddddd.",
    ".dddddddddddddwwwwwdddddddddddd.",
    ".dddddddddddddwwwwwdddddddddddd.",
    ".dddddddddddddwwwwwdddddddddddd.",
    ".ddddddddddddddwwwddddddddddddd.",
    ".dddddddddddddddddddddddddddddd.",
    "..dddddddddddddddddddddddddddd..",
    "..dddddddddddddddddddddddddddd..",
    "....dddddddddddddddddddddddd....",
    "................................",
};

GdkPixbuf* createWindowIcon() {
    GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
    guchar* pixels = gdk_pixbuf_get_pixels(icon);
    int stride = gdk_pixbuf_get_rowstride(icon);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            guchar* px = pixels + y * stride + x * 4;
            guint32 rgba;
            switch (ICON_ROWS[y][x]) {
                case 'b': rgba = 0x2F6FD0FF; break;
                case 'd': rgba = 0x2458A8FF; break;
                case 'w': rgba = 0xFFFFFFFF; break;
                default: rgba = 0x00000000; break;
            }
            px[0] = (rgba >> 24) & 0xFF;
            px[1] = (rgba >> 16) & 0xFF;
            px[2] = (rgba >> 8) & 0xFF;
            px[3] = rgba & 0xFF;
        }
    }
    return icon;
}

void addMenuItem(GtkWidget* menu, const char* label, void (*command)()) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
    g_signal_connect_swapped(item, "activate", G_CALLBACK(+[](gpointer fn) {
        reinterpret_cast<void (*)()>(fn)();
    }), reinterpret_cast<gpointer>(command));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

GtkWidget* addMenu(GtkWidget* bar, const char* label) {
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(label);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    return menu;
}

void exitCommand() { menuExit(); }

GtkWidget* createMenuBar() {
    GtkWidget* bar = gtk_menu_bar_new();
    GtkWidget* file = addMenu(bar, "_File");
    addMenuItem(file, "_Save picture...", menuSavePicture);
    gtk_menu_shell_append(GTK_MENU_SHELL(file), gtk_separator_menu_item_new());
    addMenuItem(file, "E_xit", exitCommand);
    GtkWidget* edit = addMenu(bar, "_Edit");
    addMenuItem(edit, "_Copy image to clipboard", menuCopyToClipboard);
    GtkWidget* help = addMenu(bar, "_Help");
    addMenuItem(help, "_About Tamsel Libraries...", menuAbout);
    addMenuItem(help, "_System and environment info...", menuSystemInfo);
    return bar;
}

void onAreaRealize(GtkWidget* area, gpointer) {
    GdkDisplay* display = gtk_widget_get_display(area);
    GdkCursor* cursor = gdk_cursor_new_for_display(display, GDK_CROSSHAIR);
    gdk_window_set_cursor(gtk_widget_get_window(area), cursor);
    g_object_unref(cursor);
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

void createGraphicsWindowOnGraphicsThread() {
    GraphicsPlatform& p = platform();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), p.windowTitle.c_str());
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
    connectInputSignals(window);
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
    gtk_widget_set_size_request(area, p.windowWidth, p.windowHeight);
    gtk_widget_set_halign(area, GTK_ALIGN_START);
    gtk_widget_set_valign(area, GTK_ALIGN_START);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(area, "draw", G_CALLBACK(onDraw), nullptr);
    g_signal_connect(area, "realize", G_CALLBACK(onAreaRealize), nullptr);
    g_signal_connect(area, "button-press-event", G_CALLBACK(handleGdkMouseEvent), nullptr);
    g_signal_connect(area, "button-release-event", G_CALLBACK(handleGdkMouseEvent), nullptr);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(handleGdkMouseEvent), nullptr);
    gtk_box_pack_start(GTK_BOX(box), area, FALSE, FALSE, 0);

    p.graphicsWindow = window;
    p.menuBar = bar;
    p.drawingArea = area;
    gtk_widget_show_all(window);
    p.visible = true;
    waitForFirstPaint();
    p.repaintTimer = g_timeout_add(50, onTick, nullptr);
}

void destroyGraphicsWindowOnGraphicsThread() {
    GraphicsPlatform& p = platform();
    if (p.repaintTimer != 0) g_source_remove(p.repaintTimer);
    p.repaintTimer = 0;
    GtkWidget* window = p.graphicsWindow;
    p.graphicsWindow = nullptr;
    p.drawingArea = nullptr;
    p.menuBar = nullptr;
    if (window != nullptr) gtk_widget_destroy(window);
    {
        std::lock_guard<std::mutex> lock(gfx().mutex);
        gfx().windowOpen = false;
    }
}

// --- The thread -----------------------------------------------------------------

// The X connection broke (inside some X call of GTK): end the loop; the
// main thread goes on drawing into the image, and nothing touches GTK again.
void onDisplayLost() {
    GraphicsPlatform& p = platform();
    GraphicsThread& t = gfx();
    p.graphicsWindow = nullptr;
    p.drawingArea = nullptr;
    p.menuBar = nullptr;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.running = false;
        t.windowOpen = false;
        t.displayLost = true;
    }
    t.changed.notify_all();
    if (gtk_main_level() > 0) gtk_main_quit();
}

void graphicsThreadMain(bool withWindow) {
    GraphicsPlatform& p = platform();
    GraphicsThread& t = gfx();
    onGraphicsThread = true;
    if (!gtk_init_check(nullptr, nullptr)) {
        t.result = StartResult::NoDisplay;
        p.startSemaphore.release();
        return;
    }
    installDisplayLossHandler(onDisplayLost);
    if (withWindow) {
        createGraphicsWindowOnGraphicsThread();
        initFonts();
    }
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (t.abandoned) {
            destroyGraphicsWindowOnGraphicsThread();
            return;
        }
        t.running = true;
        t.windowOpen = withWindow;
        t.result = StartResult::Started;
    }
    p.startSemaphore.release();
    gtk_main();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.running = false;
        t.windowOpen = false;
    }
    t.changed.notify_all();
    // Let GTK drop what the destroyed window left queued (not on a dead
    // display, whose event source would stay ready for ever).
    if (!t.displayLost) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    p.startSemaphore.release();
}

// Starts the graphics thread and waits for its hand-over (main thread).
StartResult startGraphicsThread(bool withWindow) {
    GraphicsPlatform& p = platform();
    GraphicsThread& t = gfx();
    if (t.displayLost) return StartResult::NoDisplay;
    if (t.thread.joinable()) t.thread.join();
    p.startSemaphore.reset(0);
    t.abandoned = false;
    try {
        t.thread = std::thread(graphicsThreadMain, withWindow);
    } catch (const std::system_error&) {
        return StartResult::ThreadFailed;
    }
    if (!p.startSemaphore.acquireFor(LOCK_TIMEOUT_MS)) {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (!t.running) {
            t.abandoned = true;
            t.thread.detach();
            return StartResult::TimedOut;
        }
    }
    if (t.result != StartResult::Started) t.thread.join();
    return t.result;
}

// --- Message boxes ----------------------------------------------------------------

void runDialogOnGraphicsThread(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    GraphicsPlatform& p = platform();
    GtkWindow* owner = p.graphicsWindow != nullptr ? GTK_WINDOW(p.graphicsWindow) : nullptr;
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
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

// The modal GTK box behind showMessageBox; false when no display can be opened.
bool showGtkMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    if (onGraphicsThread) {
        runDialogOnGraphicsThread(caption, text, icon);
        return true;
    }
    GraphicsThread& t = gfx();
    bool startedHere = false;
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        if (!t.running) {
            lock.unlock();
            if (startGraphicsThread(false) != StartResult::Started) return false;
            startedHere = true;
        }
    }
    bool shown = runOnGraphicsThread([&] {
        runDialogOnGraphicsThread(caption, text, icon);
        if (!gfx().windowOpen) gtk_main_quit();
    });
    if (startedHere && platform().startSemaphore.acquireFor(LOCK_TIMEOUT_MS) && t.thread.joinable()) {
        t.thread.join();
    }
    return shown;
}

void shutdownGraphicsAtExit() {
    shutdownGraphics();
}

// Installed whenever the graphics layer is part of the program.
[[maybe_unused]] const bool hooksInstalled = [] {
    setMessageBoxHook(showGtkMessageBox);
    registerShutdownHook(shutdownGraphicsAtExit);
    return true;
}();

}  // namespace

// --- gtkwindow.h -------------------------------------------------------------------

StartResult startGraphicsWindow() {
    GraphicsThread& t = gfx();
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        if (t.running) {
            // A message box's thread is up: make the window on it.
            lock.unlock();
            platform().initialized = true;
            bool made = runOnGraphicsThread([] {
                createGraphicsWindowOnGraphicsThread();
                initFonts();
                std::lock_guard<std::mutex> inner(gfx().mutex);
                gfx().windowOpen = true;
            });
            return made ? StartResult::Started : StartResult::NoDisplay;
        }
    }
    platform().initialized = true;
    return startGraphicsThread(true);
}

void closeGraphicsWindow() {
    GraphicsPlatform& p = platform();
    GraphicsThread& t = gfx();
    if (onGraphicsThread) {
        // The Exit command: the loop cannot end under our feet, and the
        // process ends right after, so there is nothing to wait for.
        destroyGraphicsWindowOnGraphicsThread();
        gtk_main_quit();
        return;
    }
    runOnGraphicsThread([] {
        destroyGraphicsWindowOnGraphicsThread();
        gtk_main_quit();
    });
    if (t.thread.joinable()) {
        if (p.startSemaphore.acquireFor(LOCK_TIMEOUT_MS)) t.thread.join();
    }
    destroyOffscreenImage();
}

void showGraphicsWindow(bool flag) {
    runOnGraphicsThread([flag] {
        GtkWidget* window = platform().graphicsWindow;
        if (window == nullptr) return;
        if (flag) {
            gtk_widget_show(window);
        } else {
            gtk_widget_hide(window);
        }
    });
}

void setGraphicsWindowTitle(const std::string& title) {
    runOnGraphicsThread([title] {
        GtkWidget* window = platform().graphicsWindow;
        if (window != nullptr) gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    });
}

}  // namespace pcgraphics

// --- platform.h: the parts that need GTK ------------------------------------------------

namespace pcgraphics {

bool graphicsThreadRunning() {
    std::lock_guard<std::mutex> lock(gfx().mutex);
    return gfx().running;
}

GtkWidget* graphicsWindowWidget() {
    return platform().graphicsWindow;
}

void flushDirtyRegion() {
    GraphicsPlatform& p = platform();
    if (onGraphicsThread) {
        flushOnGraphicsThread(true);
        return;
    }
    if (p.headless || !runOnGraphicsThread([] { flushOnGraphicsThread(true); })) {
        // Nothing shows the image: just forget what changed.
        bool locked = p.regionLock.acquire();
        p.invalidRegion = PixelRect{0, 0, 0, 0};
        p.dirty.store(false);
        if (locked) p.regionLock.release();
    }
}

}  // namespace pcgraphics
