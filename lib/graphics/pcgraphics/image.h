// image.h: the offscreen image, its changed area and the one guard through
// which every thread reaches them. Internal to pcgraphics.
//
// The image is our own memory: 32-bit words 0xXXRRGGBB (the top byte is
// 0xFF and means nothing), top row first, rows `stride` pixels apart. A cairo RGB24 surface, a top-down 32-bit DIB
// section and (with one swizzling copy) a browser ImageData take it as it is.
//
// Threads: the main thread draws (shapes, text, pictures); the graphics
// thread paints the window, flushes the changed area and copies the image for
// the menu commands. Both hold an ImageGuard while they touch anything here,
// so a paint never shows half a figure. The one exception is setPixel on the
// drawing thread, which stores its single word atomically and marks it in
// its own trail (PixelTrail) without the lock; our own readers of the words
// on other threads use loadPixel.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_IMAGE_H
#define VELLO_GRAPHICS_PCGRAPHICS_IMAGE_H

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "graphics/pcgraphics/pctypes.h"

namespace pcgraphics {

struct ImageMemory;

// Time limit of every wait for the image lock and of the thread hand-overs.
const int LOCK_TIMEOUT_MS = 3000;

namespace detail {

// Not re-entrant. Every drawing call takes it, so the free case is one atomic
// exchange and release one store; a waiter (rare: a paint takes well under a
// millisecond) spins briefly, then sleeps in short steps, and gives up after
// LOCK_TIMEOUT_MS.
class ImageLock {
public:
    // True when the lock was obtained (false after the time limit).
    bool acquire() {
        if (!held.exchange(true, std::memory_order_acquire)) return true;
        return acquireSlowly();
    }
    void release() {
        held.store(false, std::memory_order_release);
    }

private:
    bool acquireSlowly();
    std::atomic<bool> held{false};
};

// What setPixel changed on the drawing thread without the lock: a learner's
// loop over every pixel must not pay a lock per pixel, and one word is never
// half a figure. The drawing thread alone writes `drawn`, `box` and the
// published bounds (plain and release stores only); whoever empties the
// changed area (under the lock) records in `taken` the generation it took.
// The drawing thread starts the box afresh, under the lock, only once
// `taken` equals its own generation, so a flush never misses a pixel and
// never sees a half-reset box. While `open`, the tick does not sleep: the
// last store of a loop becomes visible to it without a fence.
struct PixelTrail {
    // Drawing thread only.
    std::uint64_t drawn = 0;    // its own copy of drawnGen
    PixelRect box{0, 0, 0, 0};  // its own copy of the published bounds
    // Written by the drawing thread.
    std::atomic<std::uint64_t> drawnGen{0};  // never wraps: one per pixel
    std::atomic<int> left{0}, top{0}, right{0}, bottom{0};
    // Written under the lock.
    std::atomic<std::uint64_t> taken{0};
    std::atomic<bool> open{false};
};

// Invariants: pixels is null (no image) or holds stride x height words with
// width <= stride; changed lies in image coordinates (it may reach outside
// the image) and is empty after a flush. Only the thread that made the
// image (`maker`, the drawing thread) writes its pixels or frees them, so
// that thread may read them without the lock (ownPixels). Everything else
// but the atomics is touched only under `lock`.
struct ImageState {
    ImageLock lock;
    int width = 0;  // the rounded window size; kept after the image is freed
    int height = 0;
    std::atomic<std::uint32_t*> pixels{nullptr};  // owned; exactly width x height in use
    const ImageMemory* memory = nullptr;          // where pixels came from; null: the heap
    std::atomic<std::thread::id> maker{};         // the thread that made the image
    std::atomic<std::uint32_t> serial{0};         // the image's number, new for each one made
    int stride = 0;                               // pixels per row
    PixelRect changed{0, 0, 0, 0};                // bounding box since the last flush
    std::atomic<bool> dirty{false};               // changed is not empty; read by the tick without the lock
    std::uint32_t pixel = 0xFF000000u;            // the current colour as a pixel (main thread)
    // The backend's tick sleeps while nothing changes (letTickSleep); the
    // first change calls wakeTick once.
    std::atomic<bool> tickAsleep{false};
    std::atomic<void (*)()> wakeTick{nullptr};
    // A flush completed after the last change: the screen shows the image.
    // Written under `lock`; true implies `changed` is empty.
    std::atomic<bool> shown{false};
    PixelTrail trail;
};

// Made on first use and never freed: the graphics thread and exit hooks may
// still reach it. Inline: every drawing call asks.
inline ImageState& imageState() {
    static ImageState* state = new ImageState();
    return *state;
}

// Whether this thread holds the image lock through a guard; lets the
// graphics thread give it back when the display dies under a paint.
extern thread_local bool imageLockHeldHere;

// The serial of the last image this thread made: cheaper to compare on every
// pixel than the thread's id.
extern thread_local std::uint32_t imageMadeHere;

// The changed area has just stopped being empty (under the lock): the screen
// no longer shows the image, and a sleeping tick is woken.
void noteFirstChange(ImageState& s);

// setPixel's trail has been taken whole: the drawing thread starts it again
// at (x, y), under the lock.
void restartTrail(ImageState& s, int x, int y);

// Adds the trail's bounds to r when it holds pixels not yet taken, and
// records them taken (under the lock).
void takeTrail(ImageState& s, PixelRect& r);

// One pixel word written or read while another thread may read it: atomic,
// so that the two never race (a plain word-sized access on every machine we
// build for).
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "pixel words are plain words");
inline void storePixel(std::uint32_t* word, std::uint32_t value) {
    reinterpret_cast<std::atomic<std::uint32_t>*>(word)->store(value, std::memory_order_relaxed);
}
inline std::uint32_t loadPixel(const std::uint32_t* word) {
    return reinterpret_cast<const std::atomic<std::uint32_t>*>(word)->load(std::memory_order_relaxed);
}

}  // namespace detail

// Holds the image lock for its lifetime (after the 3000 ms limit it goes on
// without it):
//     ImageGuard image;
//     std::uint32_t* pixels = image.pixelsForWriting();
//     if (pixels == nullptr) return;         // window closed: no effect
//     ...
//     image.markChanged(rect);
// Keep the work inside short, and never wait for the graphics thread while
// holding one.
class ImageGuard {
public:
    ImageGuard() : s(detail::imageState()), locked(s.lock.acquire()) {
        if (locked) detail::imageLockHeldHere = true;
    }
    ~ImageGuard() {
        if (locked) {
            detail::imageLockHeldHere = false;
            s.lock.release();
        }
    }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;

    // False when the time limit passed and the guard goes on without the lock.
    bool holdsLock() const {
        return locked;
    }
    // True when there is an image.
    bool ready() const {
        return s.pixels.load(std::memory_order_relaxed) != nullptr;
    }
    int width() const {
        return s.width;
    }
    int height() const {
        return s.height;
    }

    // The pixels for writing (null when not ready); mark what is written.
    std::uint32_t* pixelsForWriting() {
        return s.pixels.load(std::memory_order_relaxed);
    }
    // The pixels for reading (null when not ready).
    const std::uint32_t* pixels() const {
        return s.pixels.load(std::memory_order_relaxed);
    }
    int stride() const {
        return s.stride;
    }

    // Adds rect to the changed area. A bounding box, so the cost does not
    // grow with the number of calls.
    void markChanged(const PixelRect& rect) {
        if (rect.isEmpty()) return;
        PixelRect& r = s.changed;
        if (r.isEmpty()) {
            r = rect;
            detail::noteFirstChange(s);
            return;
        }
        if (rect.left < r.left) r.left = rect.left;
        if (rect.top < r.top) r.top = rect.top;
        if (rect.right > r.right) r.right = rect.right;
        if (rect.bottom > r.bottom) r.bottom = rect.bottom;
    }

    // The changed area, which is emptied.
    PixelRect takeChanged() {
        PixelRect r = s.changed;
        s.changed = PixelRect{0, 0, 0, 0};
        s.dirty.store(false, std::memory_order_relaxed);
        detail::takeTrail(s, r);
        return r;
    }
    // The changed area, left as it is.
    PixelRect peekChanged() const;

private:
    detail::ImageState& s;
    bool locked;
};

// Where an image's words live: the heap, unless the window system can read
// memory of ours itself (shared with a display server), which spares a copy
// on every repaint. Either function may be called on any thread.
struct ImageMemory {
    // Room for `words` words, or null when there is none (the heap is used).
    std::uint32_t* (*allocate)(std::size_t words);
    // Gives back what allocate returned.
    void (*release)(std::uint32_t* words);
};

// Makes the white image of width x height, all of it marked changed, in
// `memory` when given; false when it cannot be made (negative or huge sizes,
// no memory).
bool createImage(int width, int height, const ImageMemory* memory = nullptr);

// Frees the image; the size is kept.
void destroyImage();

// The pixels, for reading without the lock on the thread that made the
// image, which alone writes and frees them (a single pixel read is never
// half a figure); null on any other thread or when there is no image, and
// then an ImageGuard is needed. Width, height and stride as the guard's.
inline const std::uint32_t* ownPixels() {
    detail::ImageState& s = detail::imageState();
    const std::uint32_t* pixels = s.pixels.load(std::memory_order_relaxed);
    if (pixels == nullptr || s.serial.load(std::memory_order_relaxed) != detail::imageMadeHere) return nullptr;
    return pixels;
}

// True when the changed area is not empty (read without the lock).
inline bool imageHasChanges() {
    const detail::ImageState& s = detail::imageState();
    return s.dirty.load(std::memory_order_relaxed) ||
           s.trail.drawnGen.load(std::memory_order_relaxed) != s.trail.taken.load(std::memory_order_relaxed);
}

// setPixel on the drawing thread, without the lock: the pixel at
// (floor(sx), floor(sy)) when it lies in the image (sx and sy already moved
// by one half), else nothing. False on any other thread or without an
// image, which then take an ImageGuard.
inline bool setOwnPixel(double sx, double sy) {
    detail::ImageState& s = detail::imageState();
    std::uint32_t* pixels = s.pixels.load(std::memory_order_relaxed);
    if (pixels == nullptr || s.serial.load(std::memory_order_relaxed) != detail::imageMadeHere) return false;
    // NaN and infinities fail this too.
    if (!(sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)) return true;
    int x = static_cast<int>(sx), y = static_cast<int>(sy);
    detail::storePixel(pixels + static_cast<std::size_t>(y) * s.stride + x, s.pixel);
    detail::PixelTrail& t = s.trail;
    if (t.taken.load(std::memory_order_acquire) == t.drawn) {
        detail::restartTrail(s, x, y);
        return true;
    }
    PixelRect& b = t.box;
    if (x < b.left) t.left.store(b.left = x, std::memory_order_relaxed);
    if (x >= b.right) t.right.store(b.right = x + 1, std::memory_order_relaxed);
    if (y < b.top) t.top.store(b.top = y, std::memory_order_relaxed);
    if (y >= b.bottom) t.bottom.store(b.bottom = y + 1, std::memory_order_relaxed);
    t.drawnGen.store(++t.drawn, std::memory_order_release);
    return true;
}

// True while setPixel's trail may still bring changes: a tick that finds
// none must not sleep, since the trail's last store may be on its way.
inline bool pixelTrailOpen() {
    return detail::imageState().trail.open.load(std::memory_order_acquire);
}

// After a flush the drawing thread asked for: once all of setPixel's trail
// has been taken, the tick may sleep again.
void closePixelTrail();

// For a backend's tick that finds no changes: true when it may stop ticking,
// and then `wake` is called (once, on the drawing thread, under the image
// lock: it must only hand work over, never wait) by the first change to come.
// False when a change came meanwhile and the tick must flush and go on.
bool letTickSleep(void (*wake)());

// A backend's flush has brought the image to the screen; unless a change came
// meanwhile, the screen shows the image until the next one (any thread, no
// guard held).
void noteFlushCompleted();

// Whether a completed flush showed the image after its last change, so a
// flush now would show nothing new (read without the lock).
inline bool screenShowsImage() {
    const detail::ImageState& s = detail::imageState();
    return s.shown.load(std::memory_order_acquire) &&
           s.trail.drawnGen.load(std::memory_order_relaxed) == s.trail.taken.load(std::memory_order_acquire);
}

// A copy of the image's pixels (0x00RRGGBB, top row first, no padding),
// taken under the lock so no half-drawn figure is copied.
struct ImageSnapshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool isEmpty() const {
        return width <= 0 || height <= 0;
    }
};

// Empty when there is no image or the lock could not be had in time: reading
// without it could meet the surface being freed.
ImageSnapshot snapshotImage();

}  // namespace pcgraphics

#endif
