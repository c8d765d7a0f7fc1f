// blit.h: a picture's pixels drawn into the offscreen image, scaled into a
// rectangle as the Windows stretch calls do by default (each image pixel
// takes the picture pixel under its centre) and laid over what is there by
// its alpha. Internal to pcgraphics; main thread, under an ImageGuard.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_BLIT_H
#define VELLO_GRAPHICS_PCGRAPHICS_BLIT_H

#include <cstdint>

#include "graphics/pcgraphics/image.h"

namespace pcgraphics {

// A picture's pixels: premultiplied 0xAARRGGBB words, top row first, rows
// `stride` words apart.
struct PictureView {
    const std::uint32_t* pixels;
    int width;
    int height;
    int stride;
};

// Draws `picture` into the rectangle from (x, y) of size w x h; a negative
// size mirrors the picture, as it mirrors the rectangle. Clipped to the
// image; nothing when there is no image or nothing to draw.
void blitPicture(ImageGuard& image, const PictureView& picture, int x, int y, int w, int h);

}  // namespace pcgraphics

#endif
