// platform.h: the process-wide graphics platform object and the platform
// operations the portable graphics code (GWindow, events) calls.
//
// No toolkit header is included: toolkit objects appear as opaque pointers,
// so portable code may include this file. The GTK backend (gtkwindow.cpp)
// and the headless backend (the image alone, platform.cpp) share the object.
//
// Threads: the main thread (the one that constructs the GWindow) draws into
// `offscreenImage`; the graphics thread owns every GTK object and shows the
// image. Both meet only under `regionLock` (drawing, dirty bookkeeping, paint),
// through `startSemaphore` at start-up and shut-down, and through the repaint
// request below.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_PLATFORM_H
#define VELLO_GRAPHICS_PCGRAPHICS_PLATFORM_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "collections/vector.h"
#include "graphics/gtypes.h"

class GWindow;
class GPainter;

// Toolkit types, opaque here.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _GtkWidget GtkWidget;

namespace pcgraphics {

// Time limit of every wait at start-up, shut-down and on regionLock.
const int LOCK_TIMEOUT_MS = 3000;

// A counting semaphore with a maximum count; waits may be limited in milliseconds.
class TimedSemaphore {
public:
    TimedSemaphore(int initial, int maximum);

    // Takes one count, waiting at most `ms` milliseconds; false on time-out.
    bool acquireFor(int ms);
    // Gives one count back; a release at the maximum count is dropped.
    void release();
    // Sets the count (start of a new hand-over).
    void reset(int count);

private:
    std::mutex mutex;
    std::condition_variable changed;
    int count;
    int maximum;
};

// The lock guarding the image and the changed area. Not re-entrant. A
// waiter gives up after LOCK_TIMEOUT_MS and carries on without the lock.
// Every drawing call takes it, so the free case is one atomic exchange and
// release one store; a waiter (rare: a paint takes well under a millisecond)
// spins briefly, then sleeps in short steps.
class RegionLock {
public:
    // True when the lock was obtained (false after the time limit).
    bool acquire() {
        if (!held.exchange(true, std::memory_order_acquire)) return true;
        return acquireSlowly();
    }
    void release() { held.store(false, std::memory_order_release); }

private:
    bool acquireSlowly();
    std::atomic<bool> held{false};
};

// An image rectangle, right and bottom exclusive.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;

    bool isEmpty() const { return right <= left || bottom <= top; }
};

// The rectangle spanning x..x+w and y..y+h whichever way round they lie.
PixelRect makeRect(int x, int y, int w, int h);

// Coordinates are clamped to +-PIXEL_LIMIT: far outside any image, and small
// enough that the rasteriser's 64-bit arithmetic cannot overflow.
const int PIXEL_LIMIT = 1 << 28;

// floor(v + 0.5), the rounding of every coordinate and size, clamped to
// +-PIXEL_LIMIT; NaN gives 0. Inline: four of these run per line.
inline int roundPixel(double v) {
    double s = v + 0.5;
    if (!(s > -PIXEL_LIMIT && s < PIXEL_LIMIT)) {
        if (v != v) return 0;
        return s > 0 ? PIXEL_LIMIT : -PIXEL_LIMIT;
    }
    int i = static_cast<int>(s);  // towards zero; one less below zero unless exact
    return (i > s) ? i - 1 : i;
}

// The one platform object of the process (created on first use, never freed).
struct GraphicsPlatform {
    // --- Window (graphics thread and window core) -----------------------
    GWindow* currentWindow = nullptr;    // most recent GWindow; never cleared
    int windowWidth = 0;                 // image and drawing-area size in pixels
    int windowHeight = 0;
    std::atomic<bool> initialized{false};  // a window is being or has been set up
    bool windowCreated = false;            // a GWindow was constructed in this process
    std::thread::id mainThreadId;          // the thread that called InitGraphics
    std::thread::id idThreadGfx;           // the graphics thread while it runs
    TimedSemaphore startSemaphore{0, 1};   // ready hand-over, and again at loop end
    RegionLock regionLock;                 // guards the image, invalidRegion and dirty
    PixelRect invalidRegion{0, 0, 0, 0};   // bounding box of changes since the last flush
    std::atomic<bool> dirty{false};        // invalidRegion has received an area
    bool visible = false;                  // last setVisible flag
    std::string windowTitle = "Graphics Window";
    bool headless = false;                 // image without a window (no display, or tests)

    // --- Offscreen image (guarded by regionLock) -------------------------
    cairo_surface_t* offscreenImage = nullptr;  // ARGB32, exactly windowWidth x windowHeight
    cairo_t* offscreenContext = nullptr;         // a context on it, for shapes and text
    std::uint32_t* imagePixels = nullptr;        // the surface's pixel memory
    int imageStride = 0;                         // pixels per row of imagePixels
    bool pixelsWrittenDirectly = false;          // lines wrote pixels cairo must be told about

    // --- Drawing state (main thread) --------------------------------------
    int currentRGB = 0;               // 0xRRGGBB or -1; black at start
    std::uint32_t currentPixel = 0xFF000000u;  // the same as an opaque ARGB32 pixel

    // --- GTK objects (graphics thread only) -------------------------------
    GtkWidget* graphicsWindow = nullptr;  // the toplevel
    GtkWidget* drawingArea = nullptr;     // exactly windowWidth x windowHeight
    GtkWidget* menuBar = nullptr;
    unsigned int repaintTimer = 0;        // the 50 ms tick's source id
};

// The platform object (made on first use, never freed: the graphics thread
// and exit-time hooks may still use it). Inline: every drawing call asks.
inline GraphicsPlatform& platform() {
    static GraphicsPlatform* thePlatform = new GraphicsPlatform();
    return *thePlatform;
}

namespace detail {

// Adds rect to the changed area; the caller holds regionLock. A bounding box,
// so the cost does not grow with the number of calls.
inline void addDirtyLocked(GraphicsPlatform& p, const PixelRect& rect) {
    if (rect.isEmpty()) return;
    PixelRect& r = p.invalidRegion;
    if (r.isEmpty()) {
        r = rect;
    } else {
        if (rect.left < r.left) r.left = rect.left;
        if (rect.top < r.top) r.top = rect.top;
        if (rect.right > r.right) r.right = rect.right;
        if (rect.bottom > r.bottom) r.bottom = rect.bottom;
    }
    p.dirty.store(true, std::memory_order_relaxed);
}

}  // namespace detail

// --- Start-up and shut-down (main thread) -----------------------------------

// Starts the graphics thread, which opens a window of the rounded size, and
// waits at most 3000 ms for it. Without a display (or with the headless
// backend selected) only the image is made. Returns 1 in every case.
// Raises an error when a GWindow was already made in this process, and
// "KelverinVelloLib not initialized properly." when programInstance is unset.
int InitGraphics(double width, double height);

// Closes the window, frees the image and stops the graphics thread (waiting
// at most 3000 ms). Does nothing when nothing is open.
void shutdownGraphics();

// Selects the headless backend for later InitGraphics calls (tests). Must be
// called before the window is made.
void useHeadlessBackend(bool flag);

// Forgets the previous window so a test process may make another (shut the
// first down first). Not for applications.
void resetGraphicsForTesting();

// True while the graphics thread runs its loop.
bool graphicsThreadRunning();

// Makes the white offscreen image of windowWidth x windowHeight (false when
// the surface cannot be made) and frees it; both take regionLock.
bool createOffscreenImage();
void destroyOffscreenImage();

// --- Changed areas ----------------------------------------------------------

// Adds a changed rectangle under regionLock (any thread).
void markDirty(const PixelRect& rect);

// Brings every changed area (or, when nothing changed, the whole image) to
// the screen and returns when it is shown. From the main thread this is a
// synchronous request to the graphics thread; it returns at once when no
// graphics thread runs.
void flushDirtyRegion();

// --- Drawing into the image for other platform code (fonts, pictures) -------
//
// Usage, on the main thread:
//     pcgraphics::ImageAccess image;
//     if (!image.ready()) return;          // window closed: no effect
//     cairo_t* cr = image.context();       // saved on first use, restored at the end
//     ...draw with cairo...
//     image.markDirty(rect);
// The guard holds regionLock for its lifetime, so a paint never shows half a
// figure; keep the work inside it short and never wait for the graphics thread
// while holding it.
class ImageAccess {
public:
    ImageAccess();
    ~ImageAccess();
    ImageAccess(const ImageAccess&) = delete;
    ImageAccess& operator=(const ImageAccess&) = delete;

    // True when there is an image to draw into.
    bool ready() const;
    // The image surface (null when not ready).
    cairo_surface_t* surface() const;
    // A cairo context on the image, its state saved on first use and
    // restored when the guard ends (null when not ready).
    cairo_t* context();
    // Records a changed rectangle (regionLock is already held).
    void markDirty(const PixelRect& rect);

private:
    bool locked;
    bool saved;
};

// The colour of pixel (x, y) of the image as 0xRRGGBB, or -1 outside the
// image or when there is none. Takes regionLock.
int getPixel(int x, int y);

// --- Shapes (main thread; the handle is ignored) -------------------------

void drawLine(int handle, double x0, double y0, double x1, double y1);
void drawRect(int handle, double x, double y, double width, double height);
void fillRect(int handle, double x, double y, double width, double height);
void drawOval(int handle, double x, double y, double width, double height);
void fillOval(int handle, double x, double y, double width, double height);
void drawArc(int handle, double x, double y, double width, double height, double start, double sweep);
void fillArc(int handle, double x, double y, double width, double height, double start, double sweep);
void drawPolygon(int handle, const Vector<GPoint>& polygon, double dx, double dy);
void fillPolygon(int handle, const Vector<GPoint>& polygon, double dx, double dy);
void clear(int handle);

// The current colour number (0xRRGGBB or -1 for white with no name).
void setColor(int handle, int rgb);
int getColor(int handle);

// Writes the line from (x0, y0) towards (x1, y1), without its last pixel,
// straight into ARGB32 pixels, clipped to width x height. The rasteriser of
// drawLine, also used for polygon outlines.
void rasterizeLine(std::uint32_t* pixels, int stride, int width, int height,
                   int x0, int y0, int x1, int y1, std::uint32_t pixel);

// --- Window state ----------------------------------------------------------

void setVisible(int handle, bool flag);
bool isVisible(int handle);
void setWindowTitle(int handle, std::string title);
std::string getWindowTitle(int handle);
double getWidth(int handle);
double getHeight(int handle);

// Always raises "Not yet implemented"; takes ownership of the painter.
void setRepaintFunction(int handle, GPainter* painter);

// Text, fonts, the state stack and pictures live in pctext.h and
// pcpictures.h; the menu commands in menus.h and the mouse handler in mouse.h.
// The graphics thread calls initFonts before it releases startSemaphore,
// connects handleGdkMouseEvent to the drawing area and the menu* functions
// to the menu items.

// The graphics window's GtkWindow (as an opaque pointer), for dialogs of the
// menu commands; null when no window is open. Graphics thread only.
GtkWidget* graphicsWindowWidget();

}  // namespace pcgraphics

#endif
