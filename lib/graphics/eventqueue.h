// eventqueue.h: the parts of the event queue that only the library and its
// tests use (applications take events through gevents.h). Portable.
#ifndef VELLO_GRAPHICS_EVENTQUEUE_H
#define VELLO_GRAPHICS_EVENTQUEUE_H

#include <string>

#include "graphics/gevents.h"
#include "graphics/pcgraphics/inputsink.h"

namespace eventqueue {

// The event the platform's input value stands for, for the current window.
GEvent eventFromInput(const pcgraphics::InputEvent& e);

// Removes every queued tick of the timer, so none arrives after stopTimer.
void discardTimerEvents(int timerId);

// The number of events queued now.
int queuedEventCount();

// Empties the queue and forgets which classes were asked for and which
// presses were left out (tests only).
void resetForTesting();

// The window's input can no longer bring events (window gone, no display at
// all): once no timer runs either, a wait that finds the queue empty ends
// with the error "<operation>: No event can come, because " + reason,
// instead of sleeping for ever. Events queued before are still taken first.
// Any thread.
void endInput(const std::string& reason);

// Nothing can bring events any more, timers included: the display was lost
// with the loop that runs the window's timers.
void endAllInput(const std::string& reason);

// Whether a timer runs (the platform says so as timers start and stop).
void setTimersRunning(bool running);

// Input may come again (a new window, or none made yet: the state at start).
void reopenInput();

// The window was hidden: neither the mouse nor the keys can reach it until it
// shows again. While no timer runs, a wait that finds the queue empty ends as
// after endInput, with `reason` (an ended input's reason comes first).
void hideInput(const std::string& reason);
// The window shows again (reopenInput does this too).
void showInput();

// Whether the program has ever asked for window events: a wait or a poll of
// that class, or of every class (waitForEvent, getNextEvent). Until then a
// close request ends the program, as File > Exit does; from then on it comes
// as WINDOW_CLOSING and the program decides. Any thread.
bool windowEventsWanted();

}  // namespace eventqueue

#endif
