// gtkwindow.h: what the GTK backend's files share (gtkwindow.cpp, menus.cpp,
// x11display.cpp). Internal to pcgraphics. Graphics thread only.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_GTKWINDOW_H
#define VELLO_GRAPHICS_PCGRAPHICS_GTKWINDOW_H

#include <string>

#include "graphics/pcgraphics/image.h"

typedef struct _GtkWidget GtkWidget;

namespace pcgraphics {

// The graphics window's GtkWindow, for the menu commands' dialogs; null when
// no window is open.
GtkWidget* graphicsWindowWidget();

// The save dialog and the clipboard of the GTK backend (menus.cpp).
std::string askSaveFileWithGtk();
void copyImageToGtkClipboard(const ImageSnapshot& shot);

}  // namespace pcgraphics

#endif
