// trees.cpp: recursive trees of order 0 to 5, one order per mouse click.
// Built twice: BRANCH_PROBABILITY (a compile definition) is 1.0 for
// trees-full-demo and 0.8 for trees-partial-demo.
#include "graphics/gevents.h"
#include "graphics/gtypes.h"
#include "graphics/gwindow.h"
#include "text/random.h"

#include <iostream>

#ifndef BRANCH_PROBABILITY
#error "BRANCH_PROBABILITY must be defined by the build (1.0 or 0.8)"
#endif

namespace {

const double WINDOW_SIZE = 600;
const double TRUNK_LENGTH = WINDOW_SIZE / 4;
const int MAX_ORDER = 5;
const double BRANCH_RATIO = 0.7;
const double BRANCH_STEP = 15;
const std::string TRUNK_COLOR = "#8b7765";
const std::string LEAF_COLOR = "#2e8b57";

// Draws the subtree of `order` from `start`; the branches fan out from the end
// of its segment, rightmost first.
void drawTree(GWindow& gw, int order, GPoint& start, double length, double direction) {
    if (order < 0) return;
    gw.setColor(order <= 1 ? LEAF_COLOR : TRUNK_COLOR);
    GPoint end = gw.drawPolarLine(start, length, direction);
    for (int i = -3; i <= 3; i++) {
        if (randomChance(BRANCH_PROBABILITY)) {
            drawTree(gw, order - 1, end, length * BRANCH_RATIO, direction + BRANCH_STEP * i);
        }
    }
}

// Draws a whole tree standing at the middle of the window's bottom edge.
void drawTreeAt(GWindow& gw, int order) {
    GPoint start(gw.getWidth() / 2, gw.getHeight());
    drawTree(gw, order, start, TRUNK_LENGTH, 90);
}

}  // namespace

int applicationMain() {
    GWindow gw(WINDOW_SIZE, WINDOW_SIZE);
    gw.setWindowTitle("Recursive Trees");
    std::cout << "Repeatedly click the mouse in the graphics window to draw " << std::endl;
    std::cout << "recursive trees of higher and higher order." << std::endl;
    for (int order = 0; order <= MAX_ORDER; order++) {
        waitForClick();
        gw.clear();
        drawTreeAt(gw, order);
    }
    std::cout << std::endl;
    std::cout << "All trees through order " << MAX_ORDER << " have been drawn." << std::endl;
    std::cout << "Click the mouse anywhere in the graphics window to quit." << std::endl;
    waitForClick();
    return 0;
}
