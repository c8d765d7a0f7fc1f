// A recursive tree drawn by a turtle: a tree is a trunk with two smaller
// trees on top, each leaf a small filled circle. setSpeed makes the turtle
// wait after each step, so the tree grows while you watch; showTurtle shows
// the turtle itself as a small arrow.
#include "graphics/gevents.h"
#include "graphics/gturtle.h"
#include "graphics/gwindow.h"

void tree(GTurtle& t, int order, double length) {
    t.setColor(order < 2 ? "#2E8B57" : "#8B5A2B");
    t.setPenWidth(order / 2 + 1);  // thicker near the root
    t.forward(length);
    if (order > 0) {
        t.left(25);
        tree(t, order - 1, length * 0.7);
        t.right(50);
        tree(t, order - 1, length * 0.7);
        t.left(25);
    } else {
        t.setSpeed(0);  // a leaf at once: its centre 3 pixels to the left
        t.beginFill();
        t.circle(3);
        t.endFill();
        t.setSpeed(5);
    }
    t.penUp();  // back down the trunk without drawing
    t.back(length);
    t.penDown();
}

int applicationMain() {
    GWindow gw(500, 400);
    gw.setWindowTitle("Tree");
    GTurtle t(gw);  // at the centre, facing up (y grows downwards), pen down
    t.penUp();
    t.goTo(250, 390);
    t.penDown();
    t.showTurtle();
    t.setSpeed(5);  // milliseconds after each step
    tree(t, 7, 110);
    t.hideTurtle();
    t.penUp();
    t.goTo(10, 20);
    t.setColor("black");
    t.write("A tree of order 7");
    waitForClick();  // a click closes the window
    return 0;
}
