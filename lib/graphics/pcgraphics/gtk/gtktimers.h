// gtktimers.h: the GTK backend's timers: GLib sources on the graphics
// thread's loop, each queueing a GTimerEvent per tick on a fixed schedule
// from its start. Called on the main thread; the ticks run on the graphics
// thread.
#ifndef VELLO_PCGRAPHICS_GTKTIMERS_H
#define VELLO_PCGRAPHICS_GTKTIMERS_H

namespace pcgraphics {

// Starts timer `timerId` with a period of periodMs (at least 1) milliseconds.
void startGtkTimer(int timerId, int periodMs);

// Stops it; once this returns, no tick of it is queued any more.
void stopGtkTimer(int timerId);

}  // namespace pcgraphics

#endif
