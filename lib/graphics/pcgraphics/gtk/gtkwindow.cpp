// gtkwindow.cpp: the GTK backend's thread and window. A dedicated graphics
// thread initialises GTK, creates and owns the window (menu bar, drawing area
// of exactly the image's size), runs the GTK loop with a 50 ms tick that shows
// changed areas (and sleeps while there are none, until the next drawing),
// paints the drawing area from the offscreen image, and runs message boxes.
// Input is gtkinput.cpp's, the menu bar menus.cpp's.
//
// Threads: everything named *OnGraphicsThread and every GTK callback runs on
// the graphics thread; the backend operations are called from the main
// thread and hand work over with runOnGraphicsThread, which queues it with
// g_idle_add and waits on a condition variable.
#include "graphics/pcgraphics/gtk/gtkwindow.h"

#include <gtk/gtk.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "graphics/eventqueue.h"
#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/fonts.h"
#include "graphics/pcgraphics/gtk/gtkinput.h"
#include "graphics/pcgraphics/gtk/gtktimers.h"
#include "graphics/pcgraphics/gtk/menus.h"
#include "graphics/pcgraphics/gtk/x11display.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/pctext.h"
#include "graphics/pcgraphics/platform.h"

namespace pcgraphics {

namespace {

// The graphics thread's life (ThreadState, platform.h) and what both
// threads know about it, all under `mutex`:
// - Starting: set by the main thread before it creates the thread; the
//   thread moves on to Running, or to Stopped when GTK cannot start. A main
//   thread that stops waiting sets Closing, and the thread ends itself.
// - Running: the GTK loop runs and takes jobs.
// - Closing: the loop has ended (or the start was abandoned); Stopped once
//   the thread is done. A job that ends the loop is still reported done.
// - DisplayLost: the display went away; the thread never comes back
//   (x11display.cpp) and nothing calls GTK again in this process.
// `ready` is signalled when Starting ends, `stopped` when the thread is done
// (Stopped or DisplayLost), `progress` when a job ends or Running ends.
struct GraphicsThread {
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable stopped;
    std::condition_variable progress;
    std::thread thread;
    ThreadState state = ThreadState::NotStarted;
    // What went wrong while Starting (an error while opening the window), for
    // the main thread to raise; the thread ends Stopped.
    std::exception_ptr startFailure;
};

GraphicsThread& gfx() {
    static GraphicsThread* state = new GraphicsThread();
    return *state;
}

// Call with the mutex held.
void setStateLocked(GraphicsThread& t, ThreadState state) {
    t.state = state;
    if (state != ThreadState::Starting) t.ready.notify_all();
    if (state == ThreadState::Stopped || state == ThreadState::DisplayLost) t.stopped.notify_all();
    t.progress.notify_all();
}

void setState(ThreadState state) {
    GraphicsThread& t = gfx();
    std::lock_guard<std::mutex> lock(t.mutex);
    setStateLocked(t, state);
}

thread_local bool onGraphicsThread = false;

// The GTK objects; graphics thread only.
struct Widgets {
    GtkWidget* window = nullptr;    // the toplevel
    GtkWidget* area = nullptr;      // the drawing area, exactly the image's size
    GtkWidget* menuBar = nullptr;   // the menu bar
    unsigned int repaintTimer = 0;  // the 50 ms tick's source id
};

Widgets& widgets() {
    static Widgets* w = new Widgets();
    return *w;
}

// A piece of work for the graphics thread; shared with the idle source so a
// waiter that gives up leaves nothing dangling.
struct Job {
    std::function<void()> work;
    bool done = false;       // guarded by the thread's mutex
    bool cancelled = false;  // likewise
    // An error the work raised: no exception may unwind through GLib's
    // frames, and the waiter raises it on its own thread.
    std::exception_ptr failure;
};

gboolean runJob(gpointer data) {
    std::shared_ptr<Job>& job = *static_cast<std::shared_ptr<Job>*>(data);
    GraphicsThread& t = gfx();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (job->cancelled) return G_SOURCE_REMOVE;
    }
    std::exception_ptr failure;
    try {
        job->work();
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        job->failure = failure;
        job->done = true;
    }
    t.progress.notify_all();
    return G_SOURCE_REMOVE;
}

void freeJob(gpointer data) {
    delete static_cast<std::shared_ptr<Job>*>(data);
}

// Runs work on the graphics thread and waits until it is done. Returns false
// (work not run) when no GTK loop runs or the loop ends first. An exception
// the work throws is thrown again here.
bool runOnGraphicsThread(std::function<void()> work) {
    if (onGraphicsThread) {
        work();
        return true;
    }
    GraphicsThread& t = gfx();
    std::shared_ptr<Job> job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.state != ThreadState::Running) return false;
    g_idle_add_full(G_PRIORITY_DEFAULT, runJob, new std::shared_ptr<Job>(job), freeJob);
    t.progress.wait(lock, [&] { return job->done || t.state != ThreadState::Running; });
    if (!job->done) job->cancelled = true;
    if (job->failure) {
        lock.unlock();
        std::rethrow_exception(job->failure);
    }
    return job->done;
}

// --- Painting ---------------------------------------------------------------

bool painted = false;  // the drawing area has been painted once

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer) {
    painted = true;
    ImageGuard image;
    if (cairo_surface_t* surface = image.surfaceForReading()) {
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    return TRUE;
}

// Takes the changed area (the whole image when nothing changed) and paints
// it at once; with `wait`, also waits until the X server has drawn it.
void flushOnGraphicsThread(bool wait) {
    PixelRect rect;
    {
        ImageGuard image;
        rect = image.takeChanged();
        if (rect.isEmpty()) rect = PixelRect{0, 0, image.width(), image.height()};
    }
    Widgets& wd = widgets();
    if (wd.area == nullptr) return;
    gtk_widget_queue_draw_area(wd.area, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    GdkWindow* window = gtk_widget_get_window(wd.window);
    // The synchronous paint; GTK 3 keeps it working although deprecated.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (window != nullptr) gdk_window_process_updates(window, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (wd.window == nullptr) return;  // the display went away meanwhile
    GdkDisplay* display = gtk_widget_get_display(wd.window);
    if (wait) {
        gdk_display_sync(display);
    } else {
        gdk_display_flush(display);
    }
    noteFlushCompleted();
}

const unsigned REPAINT_PERIOD_MS = 50;

gboolean onTick(gpointer);

gboolean restartTick(gpointer) {
    Widgets& wd = widgets();
    if (wd.area != nullptr && wd.repaintTimer == 0) wd.repaintTimer = g_timeout_add(REPAINT_PERIOD_MS, onTick, nullptr);
    return G_SOURCE_REMOVE;
}

// The first drawing after the tick went to sleep (main thread, image lock
// held): g_idle_add only queues, and is safe from any thread.
void wakeTick() {
    g_idle_add(restartTick, nullptr);
}

// Shows what changed; with nothing changed, the tick sleeps until the next
// drawing wakes it, so an idle program does not wake 20 times a second.
gboolean onTick(gpointer) {
    if (imageHasChanges() || !letTickSleep(wakeTick)) {
        flushOnGraphicsThread(false);
        return G_SOURCE_CONTINUE;
    }
    widgets().repaintTimer = 0;
    return G_SOURCE_REMOVE;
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
    wd = Widgets();
    eventqueue::endInput(WINDOW_CLOSED);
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

void createGraphicsWindowOnGraphicsThread(int width, int height, const std::string& title) {
    // The window class the window manager sees (WM_CLASS on X11); read when
    // the window is realised.
    gdk_set_program_class("VelloGraphicsWindow");
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), windowTextToUtf8(title).c_str());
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
    waitForFirstPaint();
    wd.repaintTimer = g_timeout_add(REPAINT_PERIOD_MS, onTick, nullptr);
}

void destroyGraphicsWindowOnGraphicsThread() {
    Widgets& wd = widgets();
    if (wd.repaintTimer != 0) g_source_remove(wd.repaintTimer);
    wd.repaintTimer = 0;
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

// The window and the fonts; on an error, closes the window again and lets
// the error go on to the caller (graphics thread).
void openWindowOnGraphicsThread(int width, int height, const std::string& title) {
    createGraphicsWindowOnGraphicsThread(width, height, title);
    try {
        initFonts();
    } catch (...) {
        destroyGraphicsWindowOnGraphicsThread();
        throw;
    }
}

// --- The thread -----------------------------------------------------------------

// The X connection broke, inside some X call of GTK on this thread. Forget
// the widgets without touching them, give back the image lock if a paint
// held it, and tell the main thread, which goes on drawing into the image.
// This thread does not return from here (x11display.cpp).
void onDisplayLost() {
    widgets() = Widgets();
    if (detail::imageLockHeldHere) {
        detail::imageLockHeldHere = false;
        detail::imageState().lock.release();
    }
    {
        GraphicsThread& t = gfx();
        std::lock_guard<std::mutex> lock(t.mutex);
        setStateLocked(t, ThreadState::DisplayLost);
    }
    // The window's timers die with this thread's loop.
    eventqueue::endAllInput(DISPLAY_LOST);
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

struct WindowRequest {
    bool withWindow;
    int width;
    int height;
    std::string title;
};

void graphicsThreadMain(WindowRequest request) {
    GraphicsThread& t = gfx();
    onGraphicsThread = true;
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
    if (!initialised) {
        setState(ThreadState::Stopped);
        return;
    }
    if (request.withWindow) {
        try {
            openWindowOnGraphicsThread(request.width, request.height, request.title);
        } catch (...) {
            // No handler here: the main thread, waiting for the start, raises it.
            std::lock_guard<std::mutex> lock(t.mutex);
            t.startFailure = std::current_exception();
            setStateLocked(t, ThreadState::Stopped);
            return;
        }
    }
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        if (t.state != ThreadState::Starting) {
            // The main thread stopped waiting for us.
            lock.unlock();
            destroyGraphicsWindowOnGraphicsThread();
            setState(ThreadState::Stopped);
            return;
        }
        setStateLocked(t, ThreadState::Running);
    }
    gtk_main();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (t.state == ThreadState::Running) setStateLocked(t, ThreadState::Closing);
    }
    // Let GTK drop what the destroyed window left queued.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    setState(ThreadState::Stopped);
}

// Waits at most 3000 ms for the thread to end, then joins it; a thread that
// lost its display stays where it is and is let go (main thread).
void awaitStop() {
    GraphicsThread& t = gfx();
    std::unique_lock<std::mutex> lock(t.mutex);
    bool ended = t.stopped.wait_for(lock, std::chrono::milliseconds(LOCK_TIMEOUT_MS), [&] {
        return t.state == ThreadState::Stopped || t.state == ThreadState::DisplayLost;
    });
    if (!ended || !t.thread.joinable()) return;
    if (t.state == ThreadState::DisplayLost) {
        t.thread.detach();
        return;
    }
    std::thread ending = std::move(t.thread);
    lock.unlock();
    ending.join();
}

// Starts the graphics thread and waits at most 3000 ms for its hand-over
// (main thread). Only from NotStarted or Stopped, after joining a thread
// that is still closing. Raises the error that ended the thread's start,
// once the thread has ended.
StartResult startGraphicsThread(WindowRequest request) {
    GraphicsThread& t = gfx();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.state == ThreadState::DisplayLost) return StartResult::NoDisplay;
    if (t.thread.joinable()) {
        // The previous thread (still closing after a slow stop, perhaps) ends first.
        std::thread previous = std::move(t.thread);
        lock.unlock();
        previous.join();
        lock.lock();
    }
    // A thread let go after a start that timed out may still run GTK.
    if (t.state != ThreadState::NotStarted && t.state != ThreadState::Stopped) return StartResult::TimedOut;
    setStateLocked(t, ThreadState::Starting);
    keepSettingsOffAMissingSessionBus();
    try {
        t.thread = std::thread(graphicsThreadMain, std::move(request));
    } catch (const std::system_error&) {
        setStateLocked(t, ThreadState::Stopped);
        return StartResult::ThreadFailed;
    }
    bool answered = t.ready.wait_for(lock, std::chrono::milliseconds(LOCK_TIMEOUT_MS),
                                     [&] { return t.state != ThreadState::Starting; });
    if (!answered) {
        setStateLocked(t, ThreadState::Closing);
        t.thread.detach();
        return StartResult::TimedOut;
    }
    if (t.state == ThreadState::Running) return StartResult::Started;
    if (t.state == ThreadState::DisplayLost) {
        t.thread.detach();  // parked for good inside Xlib (x11display.cpp)
        return StartResult::DisplayLost;
    }
    std::exception_ptr failure = t.startFailure;
    t.startFailure = nullptr;
    lock.unlock();
    awaitStop();
    if (failure) std::rethrow_exception(failure);
    return StartResult::NoDisplay;
}

// --- Message boxes ----------------------------------------------------------------

void runDialogOnGraphicsThread(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    GtkWidget* window = widgets().window;
    GtkWindow* owner = window != nullptr ? GTK_WINDOW(window) : nullptr;
    GtkWidget* dialog = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                               windowTextToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), windowTextToUtf8(caption).c_str());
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

// --- The backend operations (main thread unless said otherwise) -------------------

bool showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    if (onGraphicsThread) {
        runDialogOnGraphicsThread(caption, text, icon);
        return true;
    }
    GraphicsThread& t = gfx();
    bool startedHere = false;
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        if (t.state != ThreadState::Running) {
            lock.unlock();
            if (startGraphicsThread(WindowRequest{false, 0, 0, ""}) != StartResult::Started) return false;
            startedHere = true;
        }
    }
    bool shown = runOnGraphicsThread([&] {
        runDialogOnGraphicsThread(caption, text, icon);
        // A thread started for the box alone ends with it.
        if (widgets().window == nullptr) gtk_main_quit();
    });
    if (startedHere) awaitStop();
    return shown;
}

StartResult start(int width, int height, const std::string& title) {
    GraphicsThread& t = gfx();
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        if (t.state == ThreadState::Running) {
            // A message box's thread is up: make the window on it.
            lock.unlock();
            bool made = runOnGraphicsThread([&] { openWindowOnGraphicsThread(width, height, title); });
            if (made) return StartResult::Started;
            lock.lock();
            return t.state == ThreadState::DisplayLost ? StartResult::DisplayLost : StartResult::NoDisplay;
        }
    }
    return startGraphicsThread(WindowRequest{true, width, height, title});
}

void stop() {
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
    awaitStop();
}

void setVisible(bool flag) {
    runOnGraphicsThread([flag] {
        GtkWidget* window = widgets().window;
        if (window == nullptr) return;
        if (flag) {
            gtk_widget_show(window);
        } else {
            gtk_widget_hide(window);
        }
    });
}

void setTitle(const std::string& title) {
    runOnGraphicsThread([title] {
        GtkWidget* window = widgets().window;
        if (window != nullptr) gtk_window_set_title(GTK_WINDOW(window), windowTextToUtf8(title).c_str());
    });
}

bool flush() {
    return runOnGraphicsThread([] { flushOnGraphicsThread(true); });
}

ThreadState threadState() {
    std::lock_guard<std::mutex> lock(gfx().mutex);
    return gfx().state;
}

const Backend GTK = {start,
                     stop,
                     setVisible,
                     setTitle,
                     flush,
                     showMessageBox,
                     copyImageToGtkClipboard,
                     askSaveFileWithGtk,
                     threadState,
                     startGtkTimer,
                     stopGtkTimer};

}  // namespace

// The program links GTK: it gets a window.
const Backend& defaultBackend() {
    return GTK;
}

GtkWidget* graphicsWindowWidget() {
    return widgets().window;
}

}  // namespace pcgraphics
