// x11display.h: noticing that the X display went away. Graphics thread only.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_X11DISPLAY_H
#define VELLO_GRAPHICS_PCGRAPHICS_X11DISPLAY_H

typedef struct _GtkWidget GtkWidget;

namespace pcgraphics {

// Before gtk_init_check: when an X connection breaks, from the first X call
// of GTK's start on, Xlib calls onLost on the graphics thread, inside
// whatever X call failed, instead of ending the process. That thread never returns from the call: it sleeps
// until the process ends, so onLost must leave nothing behind that another
// thread waits for.
void installDisplayLossHandler(void (*onLost)());

// Once the drawing area is realized: writes where it lies in its toplevel X
// window (x, y, width, height as CARDINALs) into the toplevel's property
// _VELLO_DRAWING_AREA, so a checker that clicks and takes pictures (such as
// vello-check) need not guess the menu bar's height. Nothing on other
// display kinds.
void publishDrawingArea(GtkWidget* area);

}  // namespace pcgraphics

#endif
