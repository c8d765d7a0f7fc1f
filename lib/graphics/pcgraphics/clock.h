// clock.h: the monotonic clock the click rule and the headless timers go by,
// which tests may replace by one that moves only when told (testing.h), so
// that a 500 ms rule or a timer's schedule is tested without sleeping.
// Internal to pcgraphics; any thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_CLOCK_H
#define VELLO_GRAPHICS_PCGRAPHICS_CLOCK_H

namespace pcgraphics {

// Milliseconds of the monotonic clock (never set back, unlike the time of
// day), or of the test clock while one is in use.
double monotonicMilliseconds();

// Whether the test clock is in use (set with useTestClock in testing.h).
bool testClockInUse();

// Called after the test clock moved or was switched on or off, from the
// thread that moved it (the headless timers recheck what is due).
void setTestClockListener(void (*listener)());

// A repeating timer's schedule, the same for every backend: after the tick
// due at `due`, the next is at due + period, or, when `now` is already past
// that (the program or the loop was held up), at the first due + n * period
// after now: missed ticks are skipped rather than queued in a burst.
double nextTickTime(double due, double period, double now);

}  // namespace pcgraphics

#endif
