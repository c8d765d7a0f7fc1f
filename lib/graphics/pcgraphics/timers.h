// timers.h: the repeating timers of GWindow::startTimer. Each is a GLib
// source on the graphics thread's loop that queues a GTimerEvent per tick,
// on a fixed schedule from its start. Called on the main thread; the ticks
// run on the graphics thread.
#ifndef VELLO_PCGRAPHICS_TIMERS_H
#define VELLO_PCGRAPHICS_TIMERS_H

namespace pcgraphics {

// Starts a timer of periodMs (at least 1) milliseconds; returns its id, 1 for
// the first timer of the process and one more for each after it.
int startTimer(int periodMs);

// Stops the timer and removes its queued tick; when this returns no tick of
// it is queued any more. Ids not running are ignored.
void stopTimer(int timerId);

// Stops every timer (the window is closing).
void stopAllTimers();

}  // namespace pcgraphics

#endif
