// x11paint.h: painting the drawing area straight into its X window, from an
// image the X server reads in place. Graphics thread only, but for the
// image memory.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_GTK_X11PAINT_H
#define VELLO_GRAPHICS_PCGRAPHICS_GTK_X11PAINT_H

#include <cstdint>

typedef struct _GtkWidget GtkWidget;

namespace pcgraphics {

struct ImageMemory;

// Image memory that an X server on this machine can map itself (a memory
// file handed over through MIT-SHM), so a repaint copies nothing on our side.
extern const ImageMemory X11_IMAGE_MEMORY;

// How far paintAreaOnX11 went: not at all (the area's display is not X11,
// or it is not realized: the caller paints through GTK), the pixels sent to
// the server, or already drawn by it.
enum class X11Paint { NotPainted, Sent, Shown };

// Paints the image's rectangle [left, right) x [top, bottom) into the
// drawing area's place in its toplevel X window; the pixels are read before
// it returns (the caller holds the image's guard meanwhile).
X11Paint paintAreaOnX11(GtkWidget* area, const std::uint32_t* pixels, int width, int height, int stride, int left,
                        int top, int right, int bottom);

// Sets up the shared-memory painting of the area's new window, once it is
// realized, while the window opens: the main thread waits then, and the X
// authority lookup of a new connection is not safe beside another thread's
// (libXau keeps the file name in a static buffer).
void prepareX11Paint(GtkWidget* area);

// Forgets what paintAreaOnX11 keeps for the area's window, before the window
// is destroyed or once it is gone.
void forgetX11Paint();

}  // namespace pcgraphics

#endif
