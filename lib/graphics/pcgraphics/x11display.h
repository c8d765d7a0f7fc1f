// x11display.h: noticing that the X display went away. Graphics thread only.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_X11DISPLAY_H
#define VELLO_GRAPHICS_PCGRAPHICS_X11DISPLAY_H

namespace pcgraphics {

// After GTK has opened its display: when the connection breaks, Xlib calls
// onLost on the graphics thread, inside whatever X call failed, instead of
// ending the process. That thread never returns from the call: it sleeps
// until the process ends, so onLost must leave nothing behind that another
// thread waits for.
void installDisplayLossHandler(void (*onLost)());

}  // namespace pcgraphics

#endif
