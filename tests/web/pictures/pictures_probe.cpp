// pictures_probe.cpp: a window program that draws picture files as a
// program does: its own BMP and PNG (saveImage), a packed PNG with alpha,
// a reference picture of the Linux tests, a PNG with a damaged deflate
// stream, and files that are no raster picture. Each is drawn at its size and scaled, and the whole image is
// summed, so the page and the Linux build must print the same lines
// (window.mjs compares them).
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "graphics/gtypes.h"
#include "graphics/gwindow.h"
#include "runtime/error.h"

namespace {

const int WIDTH = 240;
const int HEIGHT = 160;

std::string checksum(GWindow& gw) {
    std::uint32_t sum = 2166136261u;
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) sum = (sum ^ static_cast<std::uint32_t>(gw.getPixel(x, y))) * 16777619u;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", sum);
    return text;
}

void describe(GWindow& gw, const std::string& name) {
    try {
        GRectangle bounds = gw.getImageBounds(name);
        gw.clear();
        gw.drawImage(name, 0, 0);
        gw.drawImage(name, 130, 10, 100, 70);
        std::cout << name << ": " << bounds.getWidth() << "x" << bounds.getHeight() << " " << checksum(gw) << std::endl;
    } catch (const ErrorException& e) {
        std::cout << name << ": " << e.getMessage() << std::endl;
    }
}

}  // namespace

int applicationMain() {
    GWindow gw(WIDTH, HEIGHT);
    gw.setColor("#3366CC");
    gw.fillRect(0, 0, 60, 40);
    gw.setColor("#FF8800");
    gw.fillOval(10, 5, 40, 30);
    gw.setColor("Black");
    gw.drawLine(0, 39, 59, 0);
    gw.saveImage("drawn.bmp");
    gw.saveImage("drawn.png");
    for (const char* name : {"drawn.bmp", "drawn.png", "translucent.png", "order2.png", "damaged.png",
                             "not-a-picture.txt", "shape.svg", "missing.png"}) {
        describe(gw, name);
    }
    return 0;
}
