// Mouse clicks: wait for a click, read where it was, draw there.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("Clicks");
    std::cout << "Click three times in the window." << std::endl;

    GPoint last;
    for (int i = 0; i < 3; i++) {
        GMouseEvent click;
        waitForClick(click);
        GPoint here(click.getX(), click.getY());
        gw.fillOval(here.getX() - 5, here.getY() - 5, 10, 10);
        if (i > 0) gw.drawLine(last, here);
        last = here;
        std::cout << "Click at " << here.getX() << ", " << here.getY() << std::endl;
    }
    // The window closes when gw goes at the end of applicationMain: one more
    // click first, so the drawing stays until the user has seen it.
    std::cout << "Click once more to close the window." << std::endl;
    waitForClick();
    return 0;
}
