// Circles: a target of filled circles, and rings of outlines around one
// centre. A circle is given by its centre and its radius.
#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("Circles");

    for (int i = 0; i < 5; i++) {
        gw.setColor(i % 2 == 0 ? "red" : "white");
        gw.fillCircle(150, 150, 100 - 20 * i);  // centre x, centre y, radius
    }
    gw.setColor("blue");
    for (int r = 10; r <= 60; r += 10) gw.drawCircle(320, 150, r);

    waitForClick();  // a click closes the window
    return 0;
}
