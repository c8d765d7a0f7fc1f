// headlesstimers.h: the headless backend's timers, on a thread of their own
// (the headless backend has no loop), with the same schedule as the GTK
// timers. Called on the main thread; ticks are queued from the timer thread.
#ifndef VELLO_PCGRAPHICS_HEADLESSTIMERS_H
#define VELLO_PCGRAPHICS_HEADLESSTIMERS_H

namespace pcgraphics {

void startHeadlessTimer(int timerId, int periodMs);

// Once this returns, no tick of the timer is queued any more.
void stopHeadlessTimer(int timerId);

}  // namespace pcgraphics

#endif
