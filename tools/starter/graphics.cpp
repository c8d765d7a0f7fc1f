// A VelloLib program: a window with a small drawing; every click in the
// window puts a dot where it landed. VelloLib supplies main; the program
// starts in applicationMain.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("@NAME@");

    gw.setColor("blue");
    gw.fillRect(30, 30, 140, 90);
    gw.setColor("red");
    gw.drawOval(200, 40, 160, 100);
    gw.setColor("black");
    gw.setFont("Arial-16");
    gw.drawString("Click three times in the window.", 30, 220);

    std::cout << "Click three times in the graphics window." << std::endl;
    for (int i = 0; i < 3; i++) {
        GMouseEvent click;
        waitForClick(click);
        gw.setColor("green");
        gw.fillOval(click.getX() - 6, click.getY() - 6, 12, 12);
        std::cout << "Click at " << click.getX() << ", " << click.getY() << std::endl;
    }
    // The window closes when gw goes at the end of applicationMain: one more
    // click first, so the drawing stays until the user has seen it.
    std::cout << "Done. Click once more to close the window." << std::endl;
    waitForClick();
    return 0;
}
