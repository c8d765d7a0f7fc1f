// testing.h: what tests and benchmarks may ask of or do to the platform.
// Not for applications. Main thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_TESTING_H
#define VELLO_GRAPHICS_PCGRAPHICS_TESTING_H

#include <cstdint>

#include "graphics/pcgraphics/pctypes.h"

namespace pcgraphics {

// Selects the headless backend (the image without a window) for later
// InitGraphics calls, or the program's default one again. Call it before the
// window is made.
void useHeadlessBackend(bool flag);

// Shuts the platform down and forgets the window, colour, title and
// visibility, so a test process may make another window; event waits sleep
// again as before any window. A lost display stays lost.
void resetGraphicsForTesting();

// Where the graphics thread's life stands, and whether it runs its loop.
ThreadState graphicsThreadState();
bool graphicsThreadRunning();

// The colour of pixel (x, y) of the image as 0xRRGGBB, or -1 outside the
// image or when there is none.
int getPixel(int x, int y);

// The changed area since the last flush, and whether there is one.
PixelRect changedArea();
bool hasChangedArea();

// How many synchronous flushes (repaint, pause, a wait's) were asked of the
// platform in this process.
int flushRequestCount();

// Whether the window's repaint tick sleeps, having found nothing changed.
bool repaintTickAsleep();

// The image's pixel memory and row length in pixels (null and 0 when there
// is none), for benchmarks that write into it as drawLine does.
struct RawImage {
    std::uint32_t* pixels;
    int stride;
};
RawImage rawImageForBenchmarks();

// Replaces the monotonic clock of the click rule and of the headless timers
// by a test clock that stands still until advanceTestClock moves it on;
// false brings the real clock back. Any thread.
void useTestClock(bool flag);
void advanceTestClock(double milliseconds);

}  // namespace pcgraphics

#endif
