// headlessdefault.cpp: makes the headless backend the default, for
// vello_graphics_headless, the graphics library without GTK.
#include "graphics/pcgraphics/backend.h"

namespace pcgraphics {

const Backend& defaultBackend() {
    return headlessBackend();
}

}  // namespace pcgraphics
