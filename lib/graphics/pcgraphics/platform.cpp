// platform.cpp: the platform object, its locks, the changed-area bookkeeping,
// the image guard, start-up and shut-down, and the window state calls.
// Start-up, shut-down and the window calls run on the main thread; markDirty
// and the locks on any thread. The GTK side lives in gtkwindow.cpp.
#include "graphics/pcgraphics/platform.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/gtkwindow.h"
#include "graphics/pcgraphics/mouse.h"
#include "runtime/console.h"
#include "runtime/error.h"

namespace pcgraphics {

namespace {

bool headlessSelected = false;

// The warning box's text speaks of the message thread; say plainly what went
// wrong, and where the program looked for a display.
void reportNoDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string where;
    if (x11 != nullptr && *x11 != '\0') where = std::string("DISPLAY=") + x11;
    if (wayland != nullptr && *wayland != '\0') {
        where += (where.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    }
    if (where.empty()) where = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::fprintf(stderr, "VelloLib: no display could be opened (%s); the graphics window is not shown.\n",
                 where.c_str());
    std::fflush(stderr);
}

}  // namespace

TimedSemaphore::TimedSemaphore(int initial, int maximum) : count(initial), maximum(maximum) {}

bool TimedSemaphore::acquireFor(int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return count > 0; })) return false;
    count--;
    return true;
}

void TimedSemaphore::release() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (count < maximum) count++;
    }
    changed.notify_one();
}

void TimedSemaphore::reset(int newCount) {
    std::lock_guard<std::mutex> lock(mutex);
    count = newCount;
}

bool RegionLock::acquireSlowly() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LOCK_TIMEOUT_MS);
    for (int spin = 0;; spin++) {
        if (!held.load(std::memory_order_relaxed) && !held.exchange(true, std::memory_order_acquire)) return true;
        if (spin < 100) {
            std::this_thread::yield();
        } else {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
}

PixelRect makeRect(int x, int y, int w, int h) {
    return PixelRect{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
}

// --- Changed areas ---------------------------------------------------------


void markDirty(const PixelRect& rect) {
    GraphicsPlatform& p = platform();
    bool locked = p.regionLock.acquire();
    detail::addDirtyLocked(p, rect);
    if (locked) p.regionLock.release();
}

// --- The image -------------------------------------------------------------

bool createOffscreenImage() {
    GraphicsPlatform& p = platform();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.windowWidth, p.windowHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_flush(surface);

    bool locked = p.regionLock.acquire();
    p.offscreenImage = surface;
    p.offscreenContext = cr;
    p.imagePixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    p.imageStride = cairo_image_surface_get_stride(surface) / 4;
    p.pixelsWrittenDirectly = false;
    p.invalidRegion = PixelRect{0, 0, 0, 0};
    detail::addDirtyLocked(p, PixelRect{0, 0, p.windowWidth, p.windowHeight});
    if (locked) p.regionLock.release();
    return true;
}

void destroyOffscreenImage() {
    GraphicsPlatform& p = platform();
    bool locked = p.regionLock.acquire();
    cairo_t* cr = p.offscreenContext;
    cairo_surface_t* surface = p.offscreenImage;
    p.offscreenContext = nullptr;
    p.offscreenImage = nullptr;
    p.imagePixels = nullptr;
    p.imageStride = 0;
    p.invalidRegion = PixelRect{0, 0, 0, 0};
    p.dirty.store(false);
    if (locked) p.regionLock.release();
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
}

ImageAccess::ImageAccess() : locked(platform().regionLock.acquire()), saved(false) {}

ImageAccess::~ImageAccess() {
    GraphicsPlatform& p = platform();
    if (saved && p.offscreenContext != nullptr) {
        cairo_restore(p.offscreenContext);
        cairo_surface_flush(p.offscreenImage);
    }
    if (locked) p.regionLock.release();
}

bool ImageAccess::ready() const { return platform().offscreenImage != nullptr; }

cairo_surface_t* ImageAccess::surface() const { return platform().offscreenImage; }

cairo_t* ImageAccess::context() {
    GraphicsPlatform& p = platform();
    if (p.offscreenContext == nullptr) return nullptr;
    if (!saved) {
        if (p.pixelsWrittenDirectly) cairo_surface_mark_dirty(p.offscreenImage);
        p.pixelsWrittenDirectly = false;
        cairo_save(p.offscreenContext);
        saved = true;
    }
    return p.offscreenContext;
}

void ImageAccess::markDirty(const PixelRect& rect) { detail::addDirtyLocked(platform(), rect); }

int getPixel(int x, int y) {
    GraphicsPlatform& p = platform();
    bool locked = p.regionLock.acquire();
    int rgb = -1;
    if (p.imagePixels != nullptr && x >= 0 && y >= 0 && x < p.windowWidth && y < p.windowHeight) {
        rgb = static_cast<int>(p.imagePixels[static_cast<std::size_t>(y) * p.imageStride + x] & 0xFFFFFFu);
    }
    if (locked) p.regionLock.release();
    return rgb;
}

// --- Start-up and shut-down -------------------------------------------------

void useHeadlessBackend(bool flag) { headlessSelected = flag; }

void resetGraphicsForTesting() {
    shutdownGraphics();
    GraphicsPlatform& p = platform();
    p.windowCreated = false;
    p.initialized = false;
    p.currentWindow = nullptr;
    p.currentRGB = 0;
    p.currentPixel = 0xFF000000u;
    p.visible = false;
    p.windowTitle = "Graphics Window";
}

int InitGraphics(double width, double height) {
    GraphicsPlatform& p = platform();
    if (programInstance == nullptr) error("KelverinVelloLib not initialized properly.");
    if (p.windowCreated) {
        error("GWindow: a program can have only one graphics window, and one was already created");
    }
    p.windowWidth = roundPixel(width);
    p.windowHeight = roundPixel(height);
    p.mainThreadId = std::this_thread::get_id();
    p.invalidRegion = PixelRect{0, 0, 0, 0};
    p.dirty = false;
    p.currentRGB = 0;
    p.currentPixel = 0xFF000000u;
    p.windowTitle = "Graphics Window";
    resetMouseState();
    // Negative or huge sizes give no surface.
    if (!createOffscreenImage()) error("Internal error: Can't create offscreen bitmap");
    p.windowCreated = true;

    if (!headlessSelected) {
        StartResult result = startGraphicsWindow();
        if (result == StartResult::Started) {
            setConsoleRows(10);
            return 1;
        }
        if (result == StartResult::NoDisplay) reportNoDisplay();
        if (result == StartResult::TimedOut) {
            showLibraryWarning(
                "InitGraphics(): Unable to create the graphics window, because window creation time exceeded "
                "the time limit.");
        } else {
            showLibraryWarning(
                "InitGraphics(): Unable to create the graphics window, because the message thread could not be "
                "created.");
        }
        p.initialized = false;
    }
    // Headless: the image alone, so drawing, sizes and colours still behave.
    p.headless = true;
    p.visible = true;
    return 1;
}

void shutdownGraphics() {
    GraphicsPlatform& p = platform();
    if (p.headless) {
        destroyOffscreenImage();
        p.headless = false;
        return;
    }
    if (!p.initialized) return;
    closeGraphicsWindow();
}

// --- Window state ------------------------------------------------------------

void setVisible(int, bool flag) {
    GraphicsPlatform& p = platform();
    if (!p.headless) showGraphicsWindow(flag);
    p.visible = flag;
}

bool isVisible(int) { return platform().visible; }

void setWindowTitle(int, std::string title) {
    GraphicsPlatform& p = platform();
    p.windowTitle = title;
    if (!p.headless) setGraphicsWindowTitle(title);
}

std::string getWindowTitle(int) { return platform().windowTitle; }
double getWidth(int) { return platform().windowWidth; }
double getHeight(int) { return platform().windowHeight; }

void setRepaintFunction(int, GPainter* painter) {
    delete painter;
    error("Not yet implemented");
}

}  // namespace pcgraphics
