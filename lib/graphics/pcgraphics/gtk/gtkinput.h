// gtkinput.h: the keyboard, the pointer and the window manager's close
// request of the GTK window, reported to the core (backend.h). Graphics
// thread only.
#ifndef VELLO_PCGRAPHICS_GTKINPUT_H
#define VELLO_PCGRAPHICS_GTKINPUT_H

typedef struct _GtkWidget GtkWidget;

namespace pcgraphics {

// Connects the key, focus and delete-event handlers to a new toplevel.
void connectInputSignals(GtkWidget* toplevel);

// Connects the button and motion handlers to the drawing area, whose
// coordinates the mouse events carry.
void connectPointerSignals(GtkWidget* area);

}  // namespace pcgraphics

#endif
