// eventqueue.h: the parts of the event queue that only the library and its
// tests use (applications take events through gevents.h). Portable.
#ifndef VELLO_GRAPHICS_EVENTQUEUE_H
#define VELLO_GRAPHICS_EVENTQUEUE_H

namespace eventqueue {

// Removes every queued tick of the timer, so none arrives after stopTimer.
void discardTimerEvents(int timerId);

// The number of events queued now.
int queuedEventCount();

// Empties the queue and forgets which classes were asked for and which
// presses were left out (tests only).
void resetForTesting();

}  // namespace eventqueue

#endif
