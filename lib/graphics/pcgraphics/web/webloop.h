// webloop.h: the event loop of the page's backend, on the graphics thread
// (a worker: a page's own thread can never block). The page's thread shows
// and listens; what it hears is posted here and reported from this thread,
// in order. Jobs, the repaint tick and the program's timers share the one
// loop, so a tick is never reported in the middle of a job.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_WEB_WEBLOOP_H
#define VELLO_GRAPHICS_PCGRAPHICS_WEB_WEBLOOP_H

#include <functional>

namespace pcgraphics {
namespace webloop {

// Forgets an earlier quit, for the loop of a new graphics thread.
void reset();

// Runs jobs, the tick and the timers until quit, or until `done` answers
// true (a dialog's nested loop). Graphics thread.
void run(const std::function<bool()>& done);
void quit();
// Drops the jobs left queued (graphics thread, after run).
void drain();

// Any thread: queues `job` and wakes the loop; never waits.
void post(std::function<void()> job);

// Calls repaintTick every periodMs until it answers false; nothing when it
// runs already. Graphics thread.
void startTick(unsigned periodMs);
void stopTick();

// Main thread: a timer with ticks at start + n * periodMs, reported with
// reportTimerTick (missed ticks are skipped). Once stopTimer returns, no
// tick of it is reported any more.
void startTimer(int timerId, int periodMs);
void stopTimer(int timerId);

}  // namespace webloop
}  // namespace pcgraphics

#endif
