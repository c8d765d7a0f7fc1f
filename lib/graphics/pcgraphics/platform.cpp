// platform.cpp: the portable half of the platform: start-up and shut-down,
// the window state, the backend in use, and the functions made for tests.
// Main thread, except currentWindow (also read by the graphics thread). The
// window itself is the backend's (backend.h).
#include "graphics/pcgraphics/platform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/fonts.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/inputsink.h"
#include "graphics/pcgraphics/inputstate.h"
#include "graphics/pcgraphics/mouse.h"
#include "graphics/pcgraphics/testing.h"
#include "graphics/pcgraphics/windowpolicy.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"
#include "runtime/os/systemprocess.h"
#include "runtime/shutdown.h"

namespace pcgraphics {

namespace {

// The window as the main thread sees it. Invariant: a non-null
// `openBackend` (the backend that opened the window, set from InitGraphics to
// shutdownGraphics) implies `windowMade`. The atomics are also read on the
// graphics thread (File > Exit shuts down from there).
struct WindowState {
    std::atomic<GWindow*> currentWindow{nullptr};
    std::atomic<const Backend*> openBackend{nullptr};
    std::atomic<bool> headlessSelected{false};
    bool windowMade = false;  // a GWindow was constructed in this process
    std::thread::id madeOn;   // the thread that made it (the main thread)
    bool visible = false;     // last setVisible flag
    std::string title = "Graphics Window";
    int currentRGB = 0;                    // 0xRRGGBB or -1; black at start
    std::map<int, const Backend*> timers;  // running timers and the backend that runs each
    int lastTimerId = 0;
};

// Synchronous flushes asked for (testing.h).
std::atomic<int> flushRequests{0};

WindowState& windowState() {
    static WindowState* state = new WindowState();
    return *state;
}

// The program's backend, not the window's: a window that fell back to the
// image alone (its start timed out, say) may still have a display for boxes.
bool showBoxThroughBackend(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    const Backend& backend = windowState().headlessSelected.load() ? headlessBackend() : defaultBackend();
    return backend.showMessageBox(windowTextToUtf8(caption), windowTextToUtf8(text), icon);
}

// Installed whenever the graphics layer is part of the program.
[[maybe_unused]] const bool hooksInstalled = [] {
    setMessageBoxHook(showBoxThroughBackend);
    registerShutdownHook(shutdownGraphics);
    return true;
}();

// Says plainly what went wrong, and where the program looked for a display;
// on standard error, as no box can be shown without a display.
void reportNoDisplay() {
    std::string x11 = os::environmentValue("DISPLAY");
    std::string wayland = os::environmentValue("WAYLAND_DISPLAY");
    std::string where;
    if (!x11.empty()) where = "DISPLAY=" + x11;
    if (!wayland.empty()) where += (where.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    if (where.empty()) where = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::fprintf(stderr, "VelloLib: no display could be opened (%s); the graphics window is not shown.\n",
                 where.c_str());
    std::fflush(stderr);
}

}  // namespace

const Backend& activeBackend() {
    WindowState& w = windowState();
    const Backend* open = w.openBackend.load();
    if (open != nullptr) return *open;
    return w.headlessSelected.load() ? headlessBackend() : defaultBackend();
}

PixelRect makeRect(int x, int y, int w, int h) {
    return PixelRect{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
}

// --- Start-up and shut-down -------------------------------------------------

int InitGraphics(double width, double height) {
    WindowState& w = windowState();
    if (programInstance == nullptr) error("KelverinVelloLib not initialized properly.");
    if (w.windowMade) {
        error("GWindow: a program can have only one graphics window, and one was already created");
    }
    int imageWidth = roundPixel(width);
    int imageHeight = roundPixel(height);
    setColor(0, 0);
    w.title = "Graphics Window";
    resetMouseState();
    resetWindowPolicy();
    resetInputState(imageWidth, imageHeight);
    const Backend& chosen = activeBackend();
    if (!createImage(imageWidth, imageHeight, chosen.imageMemory)) {
        error("Internal error: Can't create offscreen bitmap");
    }
    w.windowMade = true;
    w.madeOn = std::this_thread::get_id();

    // Before the start, so that an end the graphics thread reports as soon
    // as the window is up (a display lost at once) stands.
    const InputSink& sink = inputSink();
    sink.reopenInput();
    StartResult result;
    try {
        result = chosen.start(imageWidth, imageHeight, windowTextToUtf8(w.title));
    } catch (...) {
        // An error met on the graphics thread, brought here: no window.
        sink.endInput(WINDOW_NOT_OPENED, false);
        destroyImage();
        throw;
    }
    w.visible = true;
    if (result == StartResult::Started) {
        w.openBackend = &chosen;
        if (&chosen != &headlessBackend()) {
            setConsoleRows(10);
        } else {
            sink.endInput(NO_DISPLAY, false);
        }
        return 1;
    }
    // A display lost while the window opened is lost like any other: the
    // graphics thread has ended the input, and the wait that finds it so says why.
    if (result != StartResult::DisplayLost) {
        sink.endInput(result == StartResult::NoDisplay ? NO_DISPLAY : WINDOW_NOT_OPENED, false);
    }
    if (result == StartResult::NoDisplay) {
        // The one true cause; the warning box would blame the message thread.
        reportNoDisplay();
    } else if (result == StartResult::TimedOut) {
        showLibraryWarning(
            "InitGraphics(): Unable to create the graphics window, because window creation time exceeded "
            "the time limit.");
    } else if (result == StartResult::ThreadFailed) {
        showLibraryWarning(
            "InitGraphics(): Unable to create the graphics window, because the message thread could not be "
            "created.");
    }
    // The image alone, so drawing, sizes and colours still behave.
    w.openBackend = &headlessBackend();
    return 1;
}

void shutdownGraphics() {
    // Once, whichever thread comes first (File > Exit runs on the graphics thread).
    const Backend* open = windowState().openBackend.exchange(nullptr);
    if (open == nullptr) return;
    open->stop();
    releaseHeldInput();
    destroyImage();
    // Not for File > Exit, on the graphics thread: the process ends right
    // after, and a main thread woken in a wait must not report an error first.
    if (std::this_thread::get_id() == windowState().madeOn) inputSink().endInput(WINDOW_CLOSED, false);
}

// --- Window state ------------------------------------------------------------

void setVisible(int, bool flag) {
    WindowState& w = windowState();
    if (const Backend* open = w.openBackend.load()) open->setVisible(flag);
    w.visible = flag;
    // No click or key reaches a hidden window: a wait then needs a timer.
    if (flag) {
        inputSink().showInput();
    } else {
        inputSink().hideInput(WINDOW_HIDDEN);
    }
}

bool isVisible(int) {
    return windowState().visible;
}

void setWindowTitle(int, std::string title) {
    WindowState& w = windowState();
    w.title = title;
    if (const Backend* open = w.openBackend.load()) open->setTitle(windowTextToUtf8(title));
}

std::string getWindowTitle(int) {
    return windowState().title;
}
double getWidth(int) {
    return ImageGuard().width();
}
double getHeight(int) {
    return ImageGuard().height();
}

void setCurrentWindow(GWindow* window) {
    windowState().currentWindow.store(window);
}
GWindow* currentWindow() {
    return windowState().currentWindow.load();
}

void setRepaintFunction(int, GPainter*) {
    error("Not yet implemented");
}

void flushBeforeWait() {
    if (windowState().openBackend.load() != nullptr && !screenShowsImage()) flushDirtyRegion();
    closePixelTrail();
}

void flushDirtyRegion() {
    flushRequests++;
    if (!activeBackend().flush()) {
        // Nothing shows the image: just forget what changed.
        ImageGuard().takeChanged();
    }
    closePixelTrail();
}

void setColor(int, int rgb) {
    windowState().currentRGB = rgb;
    detail::imageState().pixel = 0xFF000000u | (static_cast<std::uint32_t>(rgb) & 0xFFFFFFu);
}

int getColor(int) {
    return windowState().currentRGB;
}

// --- Timers -------------------------------------------------------------------

int startTimer(int periodMs) {
    WindowState& w = windowState();
    const Backend& backend = activeBackend();
    int id = ++w.lastTimerId;
    w.timers[id] = &backend;
    backend.startTimer(id, periodMs);
    inputSink().setTimersRunning(true);
    return id;
}

void stopTimer(int timerId) {
    WindowState& w = windowState();
    auto it = w.timers.find(timerId);
    if (it == w.timers.end()) return;
    it->second->stopTimer(timerId);
    w.timers.erase(it);
    inputSink().discardTimerEvents(timerId);
    inputSink().setTimersRunning(!w.timers.empty());
}

void stopAllTimers() {
    WindowState& w = windowState();
    while (!w.timers.empty()) stopTimer(w.timers.begin()->first);
}

// --- Single pixels --------------------------------------------------------------

// A learner's image filter or fractal calls these for every pixel, so each
// is one bounds test on the unrounded values and one word: floor(v + 0.5)
// lies in [0, n) exactly when v + 0.5 does (NaN and infinities fail it).

int pixelAt(int, double x, double y) {
    double sx = x + 0.5, sy = y + 0.5;
    if (const std::uint32_t* own = ownPixels()) {
        const detail::ImageState& s = detail::imageState();
        if (!(sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)) return -1;
        return static_cast<int>(own[static_cast<std::size_t>(static_cast<int>(sy)) * s.stride + static_cast<int>(sx)] &
                                0xFFFFFFu);
    }
    ImageGuard image;
    const std::uint32_t* pixels = image.pixels();
    if (pixels == nullptr || !(sx >= 0 && sy >= 0 && sx < image.width() && sy < image.height())) return -1;
    std::size_t index = static_cast<std::size_t>(static_cast<int>(sy)) * image.stride() + static_cast<int>(sx);
    // The drawing thread's setPixel does not wait for the lock.
    return static_cast<int>(detail::loadPixel(pixels + index) & 0xFFFFFFu);
}

void setPixel(int, double x, double y) {
    double sx = x + 0.5, sy = y + 0.5;
    if (setOwnPixel(sx, sy)) return;
    ImageGuard image;
    std::uint32_t* pixels = image.pixelsForWriting();
    if (pixels == nullptr || !(sx >= 0 && sy >= 0 && sx < image.width() && sy < image.height())) return;
    int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
    detail::storePixel(pixels + static_cast<std::size_t>(iy) * image.stride() + ix, detail::imageState().pixel);
    image.markChanged(PixelRect{ix, iy, ix + 1, iy + 1});
}

// --- testing.h ------------------------------------------------------------------

void useHeadlessBackend(bool flag) {
    windowState().headlessSelected = flag;
}

void resetGraphicsForTesting() {
    shutdownGraphics();
    WindowState& w = windowState();
    w.windowMade = false;
    w.currentWindow = nullptr;
    w.visible = false;
    w.title = "Graphics Window";
    setColor(0, 0);
    setLineWidth(0, 1);
    inputSink().reopenInput();
}

ThreadState graphicsThreadState() {
    return activeBackend().threadState();
}

bool graphicsThreadRunning() {
    return graphicsThreadState() == ThreadState::Running;
}

int getPixel(int x, int y) {
    return pixelAt(0, x, y);
}

PixelRect changedArea() {
    return ImageGuard().peekChanged();
}

bool hasChangedArea() {
    return imageHasChanges();
}

int flushRequestCount() {
    return flushRequests.load();
}

bool repaintTickAsleep() {
    return detail::imageState().tickAsleep.load();
}

RawImage rawImageForBenchmarks() {
    ImageGuard image;
    return RawImage{image.pixelsForWriting(), image.stride()};
}

}  // namespace pcgraphics
