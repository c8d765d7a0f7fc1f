// graphicsthread.cpp: the graphics thread of an event-loop backend. The
// thread connects to the display, opens the window, runs the loop and ends;
// the main thread hands work over as jobs the loop runs (EventLoop::post)
// and waits on a condition variable for each, never holding the image lock.
//
// Threads: the functions named *OnGraphicsThread, the jobs and the tick run
// on the graphics thread; the Backend operations on the main thread.
#include "graphics/pcgraphics/graphicsthread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/inputsink.h"
#include "graphics/pcgraphics/pctext.h"

namespace pcgraphics {

namespace {

// The graphics thread's life (ThreadState, pctypes.h) and what both
// threads know about it, all under `mutex`:
// - Starting: set by the main thread before it creates the thread; the
//   thread moves on to Running, or to Stopped when it cannot start. A main
//   thread that stops waiting sets Closing, and the thread ends itself.
// - Running: the loop runs and takes jobs.
// - Closing: the loop has ended (or the start was abandoned); Stopped once
//   the thread is done. A job that ends the loop is still reported done.
// - DisplayLost: the display went away; the thread never comes back and
//   nothing touches the window system again in this process.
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
    const EventLoop* loop = nullptr;  // set once, before the first start
};

GraphicsThread& gfx() {
    static GraphicsThread* state = new GraphicsThread();
    return *state;
}

const EventLoop& loop() {
    return *gfx().loop;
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

thread_local bool isGraphicsThread = false;

// A piece of work for the graphics thread; shared with the loop's queued
// call, so a waiter that gives up leaves nothing dangling.
struct Job {
    std::function<void()> work;
    bool done = false;       // guarded by the thread's mutex
    bool cancelled = false;  // likewise
    // An error the work raised: no exception may unwind through the
    // system's frames, and the waiter raises it on its own thread.
    std::exception_ptr failure;
};

void runJob(void* data) {
    std::unique_ptr<std::shared_ptr<Job>> held(static_cast<std::shared_ptr<Job>*>(data));
    std::shared_ptr<Job>& job = *held;
    GraphicsThread& t = gfx();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (job->cancelled) return;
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
}

// --- The repaint tick ------------------------------------------------------------

void restartTick(void*) {
    if (loop().hasWindow()) loop().startRepaintTick(REPAINT_PERIOD_MS);
}

// The first drawing after the tick went to sleep (drawing thread, image lock
// held): post only queues, and is safe from any thread.
void wakeTick() {
    loop().post(restartTick, nullptr);
}

// --- The thread -----------------------------------------------------------------

// The window and the fonts; on an error, closes the window again and lets
// the error go on to the caller.
void openWindowOnGraphicsThread(int width, int height, const std::string& title) {
    loop().openWindow(width, height, title);
    try {
        initFonts();
    } catch (...) {
        loop().closeWindow();
        throw;
    }
    loop().startRepaintTick(REPAINT_PERIOD_MS);
}

void closeWindowOnGraphicsThread() {
    loop().stopRepaintTick();
    loop().closeWindow();
}

struct WindowRequest {
    bool withWindow;
    int width;
    int height;
    std::string title;
};

void graphicsThreadMain(WindowRequest request) {
    GraphicsThread& t = gfx();
    isGraphicsThread = true;
    if (!loop().connect()) {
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
            closeWindowOnGraphicsThread();
            setState(ThreadState::Stopped);
            return;
        }
        setStateLocked(t, ThreadState::Running);
    }
    loop().runLoop();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (t.state == ThreadState::Running) setStateLocked(t, ThreadState::Closing);
    }
    loop().drainLoop();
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
    // A thread let go after a start that timed out may still run the loop.
    if (t.state != ThreadState::NotStarted && t.state != ThreadState::Stopped) return StartResult::TimedOut;
    setStateLocked(t, ThreadState::Starting);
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
        t.thread.detach();  // parked for good inside the window system
        return StartResult::DisplayLost;
    }
    std::exception_ptr failure = t.startFailure;
    t.startFailure = nullptr;
    lock.unlock();
    awaitStop();
    if (failure) std::rethrow_exception(failure);
    return StartResult::NoDisplay;
}

// --- The Backend operations (main thread unless said otherwise) -------------------

bool showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    if (isGraphicsThread) {
        loop().messageBox(caption, text, icon);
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
        loop().messageBox(caption, text, icon);
        // A thread started for the box alone ends with it.
        if (!loop().hasWindow()) loop().quitLoop();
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
    if (isGraphicsThread) {
        // The Exit command: the loop cannot end under our feet, and the
        // process ends right after, so there is nothing to wait for.
        closeWindowOnGraphicsThread();
        loop().quitLoop();
        return;
    }
    runOnGraphicsThread([] {
        closeWindowOnGraphicsThread();
        loop().quitLoop();
    });
    awaitStop();
}

void setVisible(bool flag) {
    runOnGraphicsThread([flag] { loop().setVisible(flag); });
}

void setTitle(const std::string& title) {
    runOnGraphicsThread([title] { loop().setTitle(title); });
}

bool flush() {
    return runOnGraphicsThread([] { flushOnGraphicsThread(true); });
}

void copyToClipboard(const ImageSnapshot& image) {
    loop().copyToClipboard(image);
}

std::string askSaveFile() {
    return loop().askSaveFile();
}

ThreadState threadState() {
    std::lock_guard<std::mutex> lock(gfx().mutex);
    return gfx().state;
}

void startTimer(int timerId, int periodMs) {
    loop().startTimer(timerId, periodMs);
}

void stopTimer(int timerId) {
    loop().stopTimer(timerId);
}

Backend THREADED = {start,           stop,        setVisible,  setTitle,   flush,    showMessageBox,
                    copyToClipboard, askSaveFile, threadState, startTimer, stopTimer};

}  // namespace

bool onGraphicsThread() {
    return isGraphicsThread;
}

bool runOnGraphicsThread(std::function<void()> work) {
    if (isGraphicsThread) {
        work();
        return true;
    }
    GraphicsThread& t = gfx();
    std::shared_ptr<Job> job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock<std::mutex> lock(t.mutex);
    if (t.state != ThreadState::Running) return false;
    t.loop->post(runJob, new std::shared_ptr<Job>(job));
    t.progress.wait(lock, [&] { return job->done || t.state != ThreadState::Running; });
    if (!job->done) job->cancelled = true;
    if (job->failure) {
        lock.unlock();
        std::rethrow_exception(job->failure);
    }
    return job->done;
}

void flushOnGraphicsThread(bool wait) {
    PixelRect rect;
    {
        ImageGuard image;
        rect = image.takeChanged();
        if (rect.isEmpty()) rect = PixelRect{0, 0, image.width(), image.height()};
    }
    if (loop().showArea(rect, wait)) noteFlushCompleted();
}

// Shows what changed; with nothing changed, the tick sleeps until the next
// drawing wakes it, so an idle program does not wake 20 times a second.
bool repaintTick() {
    // An open trail of setPixel may have a store on its way that this thread
    // cannot see yet: the tick goes on until the drawing thread closes it.
    if (!imageHasChanges() && pixelTrailOpen()) return true;
    if (imageHasChanges() || !letTickSleep(wakeTick)) {
        flushOnGraphicsThread(false);
        return true;
    }
    return false;
}

// The X connection (or its like) broke inside some call on this thread.
// Give back the image lock if a paint held it, and tell the main thread,
// which goes on drawing into the image. This thread does not return to its
// loop.
void reportDisplayLost() {
    if (detail::imageLockHeldHere) {
        detail::imageLockHeldHere = false;
        detail::imageState().lock.release();
    }
    setState(ThreadState::DisplayLost);
    // The window's timers die with this thread's loop.
    inputSink().endInput(DISPLAY_LOST, true);
}

const Backend& threadedBackend(const EventLoop& eventLoop) {
    gfx().loop = &eventLoop;
    THREADED.imageMemory = eventLoop.imageMemory;
    return THREADED;
}

}  // namespace pcgraphics
