// image.cpp: the offscreen image, its lock and its guard. Any thread.
#include "graphics/pcgraphics/image.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

namespace pcgraphics {

namespace detail {

thread_local bool imageLockHeldHere = false;
thread_local std::uint32_t imageMadeHere = 0;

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

void restartTrail(ImageState& s, int x, int y) {
    ImageGuard image;
    PixelTrail& t = s.trail;
    // Taken whole (a flush cannot run now): its bounds start at this pixel.
    t.box = PixelRect{x, y, x + 1, y + 1};
    t.left.store(x, std::memory_order_relaxed);
    t.top.store(y, std::memory_order_relaxed);
    t.right.store(x + 1, std::memory_order_relaxed);
    t.bottom.store(y + 1, std::memory_order_relaxed);
    t.drawnGen.store(++t.drawn, std::memory_order_release);
    // Sequentially consistent with letTickSleep, like noteFirstChange.
    t.open.store(true);
    // The pixel also goes into the changed area, which wakes a sleeping tick.
    image.markChanged(t.box);
}

namespace {

// r grown by the trail's bounds when it holds pixels not yet taken; the
// generation read. The bounds only grow until the next restart, which
// waits for them to be taken.
std::uint64_t addTrail(const PixelTrail& t, PixelRect& r) {
    std::uint64_t drawn = t.drawnGen.load(std::memory_order_acquire);
    if (drawn == t.taken.load(std::memory_order_relaxed)) return drawn;
    PixelRect b{t.left.load(std::memory_order_relaxed), t.top.load(std::memory_order_relaxed),
                t.right.load(std::memory_order_relaxed), t.bottom.load(std::memory_order_relaxed)};
    if (r.isEmpty()) {
        r = b;
    } else {
        r = PixelRect{std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right),
                      std::max(r.bottom, b.bottom)};
    }
    return drawn;
}

}  // namespace

void takeTrail(ImageState& s, PixelRect& r) {
    s.trail.taken.store(addTrail(s.trail, r), std::memory_order_release);
}

}  // namespace detail

PixelRect ImageGuard::peekChanged() const {
    PixelRect r = s.changed;
    detail::addTrail(s.trail, r);
    return r;
}

void closePixelTrail() {
    detail::PixelTrail& t = detail::imageState().trail;
    if (!t.open.load(std::memory_order_relaxed)) return;
    ImageGuard image;
    if (t.drawnGen.load(std::memory_order_relaxed) == t.taken.load(std::memory_order_relaxed)) t.open.store(false);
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
    if (!s.dirty.load(std::memory_order_relaxed) &&
        s.trail.drawnGen.load(std::memory_order_relaxed) == s.trail.taken.load(std::memory_order_relaxed)) {
        s.shown.store(true, std::memory_order_release);
    }
}

namespace {

// The largest side an image may have; more would not fit a window anyway
// and keeps width x height x 4 far from overflowing.
const int MAX_IMAGE_SIDE = 32767;

}  // namespace

bool createImage(int width, int height, const ImageMemory* memory) {
    detail::ImageState& s = detail::imageState();
    {
        ImageGuard image;
        s.width = width;
        s.height = height;
    }
    if (width < 0 || height < 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) return false;
    // At least one word, so that an image of no size still exists.
    std::size_t count = std::max<std::size_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1);
    std::uint32_t* pixels = memory != nullptr ? memory->allocate(count) : nullptr;
    if (pixels == nullptr) {
        memory = nullptr;
        pixels = new (std::nothrow) std::uint32_t[count];
    }
    if (pixels == nullptr) return false;
    std::fill(pixels, pixels + count, 0xFFFFFFFFu);

    ImageGuard image;
    s.maker.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Never 0, which a thread that made no image holds.
    static std::uint32_t lastSerial = 0;
    if (++lastSerial == 0) lastSerial = 1;
    s.serial.store(lastSerial, std::memory_order_relaxed);
    detail::imageMadeHere = lastSerial;
    s.stride = width;
    s.memory = memory;
    s.pixels.store(pixels, std::memory_order_relaxed);
    image.takeChanged();
    image.markChanged(PixelRect{0, 0, width, height});
    return true;
}

void destroyImage() {
    detail::ImageState& s = detail::imageState();
    std::uint32_t* pixels;
    const ImageMemory* memory;
    {
        ImageGuard image;
        pixels = s.pixels.exchange(nullptr, std::memory_order_relaxed);
        memory = s.memory;
        s.memory = nullptr;
        image.takeChanged();
        s.trail.open.store(false);
    }
    // Only the drawing thread frees them: it may be reading them without
    // the lock. Elsewhere (File > Exit) the process is about to end.
    if (s.maker.load(std::memory_order_relaxed) != std::this_thread::get_id() || pixels == nullptr) return;
    if (memory != nullptr) {
        memory->release(pixels);
    } else {
        delete[] pixels;
    }
}

ImageSnapshot snapshotImage() {
    ImageSnapshot shot;
    ImageGuard image;
    if (!image.holdsLock()) return shot;
    const std::uint32_t* pixels = image.pixels();
    int width = image.width(), height = image.height(), stride = image.stride();
    if (pixels == nullptr || width <= 0 || height <= 0) return shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++) {
        const std::uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        // setPixel may be storing a word meanwhile.
        std::uint32_t* out = shot.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; x++) out[x] = detail::loadPixel(row + x);
    }
    return shot;
}

}  // namespace pcgraphics
