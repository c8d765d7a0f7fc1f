// eventqueue.h: the parts of the event queue that only the library and its
// tests use (applications take events through gevents.h). Portable.
#ifndef VELLO_GRAPHICS_EVENTQUEUE_H
#define VELLO_GRAPHICS_EVENTQUEUE_H

#include <string>

namespace eventqueue {

// The window's input can no longer bring events (display lost, window gone,
// no display at all): a wait that finds the queue empty then ends with the
// error "<operation>: No event can come, because " + reason, instead of
// sleeping for ever. Events queued before are still taken first. Any thread.
void endInput(const std::string& reason);

// Input may come again (a new window, or none made yet: the state at start).
void reopenInput();

}  // namespace eventqueue

#endif
