// x11display.h: noticing that the X display went away. Graphics thread only.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_X11DISPLAY_H
#define VELLO_GRAPHICS_PCGRAPHICS_X11DISPLAY_H

namespace pcgraphics {

// After GTK has opened its display: when the connection breaks, Xlib calls
// onLost (on the graphics thread, inside whatever X call failed) instead of
// ending the process; every later X call fails at once.
void installDisplayLossHandler(void (*onLost)());

}  // namespace pcgraphics

#endif
