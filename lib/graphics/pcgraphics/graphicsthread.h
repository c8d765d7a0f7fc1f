// graphicsthread.h: the graphics thread of a backend with its own event
// loop, written once for every such system: its life (ThreadState), the
// hand-over at start (3000 ms), jobs the main thread hands over and waits
// for, and the 50 ms repaint tick, which sleeps while nothing changes.
// The backend's side is EventLoop (backend.h).
#ifndef VELLO_GRAPHICS_PCGRAPHICS_GRAPHICSTHREAD_H
#define VELLO_GRAPHICS_PCGRAPHICS_GRAPHICSTHREAD_H

#include <functional>

namespace pcgraphics {

// The period of the repaint tick.
const unsigned REPAINT_PERIOD_MS = 50;

// Whether the caller is the graphics thread.
bool onGraphicsThread();

// Runs work on the graphics thread (at once when called there) and waits
// until it is done. False (work not run) when no loop runs or it ends first.
// An exception the work throws is thrown again here.
bool runOnGraphicsThread(std::function<void()> work);

// Graphics thread: takes the changed area (the whole image when nothing
// changed) and shows it; with `wait`, until the screen shows it.
void flushOnGraphicsThread(bool wait);

}  // namespace pcgraphics

#endif
