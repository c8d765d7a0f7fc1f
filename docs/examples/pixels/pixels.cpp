// Pixels: setPixel paints one pixel in the current colour, getPixel reads a
// pixel's colour back as a number 0xRRGGBB. A colour wheel of single pixels;
// a click says which colour lies under the pointer and ends.
#include <cmath>
#include <iostream>

#include "graphics/gcolor.h"
#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(300, 300);
    gw.setWindowTitle("Pixels");

    const double pi = 3.14159265358979;
    for (int y = 0; y < 300; y++) {
        for (int x = 0; x < 300; x++) {
            double angle = std::atan2(y - 150.0, x - 150.0);  // the hue goes round the centre
            int red = int(127.5 + 127.5 * std::cos(angle));
            int green = int(127.5 + 127.5 * std::cos(angle - 2 * pi / 3));
            int blue = int(127.5 + 127.5 * std::cos(angle + 2 * pi / 3));
            gw.setColor(rgbToColorName(red << 16 | green << 8 | blue));
            gw.setPixel(x, y);
        }
    }
    std::cout << "Click anywhere to see the colour there." << std::endl;

    GMouseEvent click;
    waitForClick(click);
    int rgb = gw.getPixel(click.getX(), click.getY());
    std::cout << "The pixel at (" << click.getX() << ", " << click.getY() << ") is " << rgbToColorName(rgb) << ": red "
              << (rgb >> 16) << ", green " << (rgb >> 8 & 0xFF) << ", blue " << (rgb & 0xFF) << "." << std::endl;
    return 0;
}
