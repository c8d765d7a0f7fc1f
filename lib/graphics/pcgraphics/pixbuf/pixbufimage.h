// pixbufimage.h: the image as a gdk-pixbuf, for the GTK backend's clipboard.
// Any thread.
#ifndef VELLO_PCGRAPHICS_PIXBUF_PIXBUFIMAGE_H
#define VELLO_PCGRAPHICS_PIXBUF_PIXBUFIMAGE_H

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "graphics/pcgraphics/image.h"

namespace pcgraphics {

// A new RGB pixbuf with the snapshot's pixels (the caller unrefs it); null
// when there is no memory for it.
GdkPixbuf* pixbufFromSnapshot(const ImageSnapshot& shot);

}  // namespace pcgraphics

#endif
