// screenimage.h: how far the window on the screen is from the image.
#ifndef VELLO_TESTS_GRAPHICS_SCREENIMAGE_H
#define VELLO_TESTS_GRAPHICS_SCREENIMAGE_H

#include <string>

#include "graphics/pcgraphics/testing.h"
#include "support/guiprocess.h"

// The pixels of the drawing area, width x height below the menu bar of
// window `id`, that differ from the image; -1 when the screenshot is not
// of that width.
inline int pixelsDifferingFromImage(const std::string& id, int width, int height) {
    Picture shot = screenshot(id);
    if (shot.width != width) return -1;
    int menuHeight = shot.height - height, count = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) count += shot.at(x, menuHeight + y) != pcgraphics::getPixel(x, y);
    }
    return count;
}

#endif
