// A recursive tree drawn by a turtle: a tree is a trunk with two smaller
// trees on top. setSpeed makes the turtle wait after each step, so the tree
// grows while you watch.
#include "graphics/gevents.h"
#include "graphics/gturtle.h"
#include "graphics/gwindow.h"

void tree(GTurtle& t, int order, double length) {
    t.setColor(order < 2 ? "#2E8B57" : "#8B5A2B");
    t.forward(length);
    if (order > 0) {
        t.left(25);
        tree(t, order - 1, length * 0.7);
        t.right(50);
        tree(t, order - 1, length * 0.7);
        t.left(25);
    }
    t.penUp();  // back down the trunk without drawing
    t.back(length);
    t.penDown();
}

int applicationMain() {
    GWindow gw(500, 400);
    gw.setWindowTitle("Tree");
    GTurtle t(gw);  // at the centre, facing up, pen down
    t.penUp();
    t.goTo(250, 390);
    t.penDown();
    t.setSpeed(5);  // milliseconds after each step
    tree(t, 7, 110);
    waitForClick();  // a click closes the window
    return 0;
}
