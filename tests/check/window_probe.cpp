// A program that opens a window of the size its arguments give (600 x 400
// without any), fills it with a few colours, says "ready" and waits for a
// click. vello-check's tests picture it at sizes beyond any usual screen.
#include <cstdlib>
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    const char* w = std::getenv("PROBE_WIDTH");
    const char* h = std::getenv("PROBE_HEIGHT");
    double width = w ? std::atof(w) : 600, height = h ? std::atof(h) : 400;
    GWindow gw(width, height);
    gw.setWindowTitle("Window Probe");
    gw.setColor("#FF0000");
    gw.fillRect(0, 0, width / 2, height / 2);
    gw.setColor("#0000FF");
    gw.fillRect(width / 2, height / 2, width / 2, height / 2);
    gw.repaint();
    std::cout << "ready" << std::endl;
    waitForClick();
    return 0;
}
