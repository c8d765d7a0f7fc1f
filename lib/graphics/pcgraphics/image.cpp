// image.cpp: the offscreen image, its lock and its guard. Any thread.
#include "graphics/pcgraphics/image.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace pcgraphics {

namespace detail {

thread_local bool imageLockHeldHere = false;

// Yields for the first 100 tries, then naps 50 microseconds between tries; the deadline is looked
// at only in that second phase. On false the caller does not hold the lock.
bool ImageLock::acquireSlowly() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LOCK_TIMEOUT_MS);
    for (int spin = 0;; spin++) {
        // The plain load keeps waiters from writing to the flag while it is held; the exchange
        // alone decides, so of two threads that both saw it free one wins.
        if (!held.load(std::memory_order_relaxed) && !held.exchange(true, std::memory_order_acquire)) return true;
        if (spin < 100) {
            std::this_thread::yield();
        } else {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
}

void noteFirstChange(ImageState& s) {
    s.shown.store(false, std::memory_order_relaxed);
    // Sequentially consistent with letTickSleep: either the tick sees this
    // change before it sleeps, or this sees it asleep and wakes it.
    s.dirty.store(true);
    // The exchange lets one caller alone see true, so each sleep is ended by a single wake.
    if (s.tickAsleep.load() && s.tickAsleep.exchange(false)) {
        if (void (*wake)() = s.wakeTick.load()) wake();
    }
}

namespace {

void catchUpWithDirectWrites(ImageState& s) {
    if (s.pixelsWrittenDirectly) cairo_surface_mark_dirty(s.surface);
    s.pixelsWrittenDirectly = false;
}

}  // namespace

}  // namespace detail

// The first call saves the cairo state; later calls on the same guard reuse it, so settings add up
// until restoreContext.
cairo_t* ImageGuard::context() {
    if (s.context == nullptr) return nullptr;
    if (!saved) {
        detail::catchUpWithDirectWrites(s);
        cairo_save(s.context);
        saved = true;
    }
    return s.context;
}

// Needs the cairo_save made by context(): an unmatched cairo_restore puts the context into a
// lasting error state. The flush brings pending drawing into the pixel memory before it is
// accessed directly.
void ImageGuard::restoreContext() {
    if (s.context == nullptr) return;
    cairo_restore(s.context);
    cairo_surface_flush(s.surface);
}

cairo_surface_t* ImageGuard::surfaceForReading() {
    if (s.surface == nullptr) return nullptr;
    detail::catchUpWithDirectWrites(s);
    return s.surface;
}

bool letTickSleep(void (*wake)()) {
    detail::ImageState& s = detail::imageState();
    // Stored before tickAsleep, so whoever sees the tick asleep also finds the function to call.
    s.wakeTick.store(wake);
    s.tickAsleep.store(true);
    if (!s.dirty.load()) return true;
    // A change came before it could see the tick asleep; unless it has woken
    // the tick already, the tick goes on.
    return !s.tickAsleep.exchange(false);
}

void noteFlushCompleted() {
    detail::ImageState& s = detail::imageState();
    ImageGuard image;
    // A change that arrived during the flush has set dirty again, and the image then does not
    // count as shown.
    if (!s.dirty.load(std::memory_order_relaxed)) s.shown.store(true, std::memory_order_release);
}

bool createImage(int width, int height) {
    detail::ImageState& s = detail::imageState();
    {
        // The size is set first and stays set even when creating the surface fails.
        ImageGuard image;
        s.width = width;
        s.height = height;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through an error surface, not null.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_flush(surface);

    ImageGuard image;
    // The old pointers are overwritten, not freed, so an earlier image must go through
    // destroyImage first.
    s.surface = surface;
    s.context = cr;
    s.pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    // Counted in pixels: a cairo stride of 2560 bytes gives 640.
    s.stride = cairo_image_surface_get_stride(surface) / 4;
    s.pixelsWrittenDirectly = false;
    image.takeChanged();
    image.markChanged(PixelRect{0, 0, width, height});
    return true;
}

void destroyImage() {
    detail::ImageState& s = detail::imageState();
    cairo_t* cr;
    cairo_surface_t* surface;
    {
        // Detaches the pointers under the guard and frees afterwards, so later guards find null.
        ImageGuard image;
        cr = s.context;
        surface = s.surface;
        s.context = nullptr;
        s.surface = nullptr;
        s.pixels = nullptr;
        s.stride = 0;
        image.takeChanged();
    }
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
}

ImageSnapshot snapshotImage() {
    ImageSnapshot shot;
    ImageGuard image;
    if (!image.holdsLock()) return shot;
    cairo_surface_t* surface = image.surfaceForReading();
    if (surface == nullptr) return shot;
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (data == nullptr || width <= 0 || height <= 0) return shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++) {
        // This stride is in bytes, unlike s.stride; the copy drops any row padding, so row y
        // starts at y * width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::copy(row, row + width, shot.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return shot;
}

}  // namespace pcgraphics
