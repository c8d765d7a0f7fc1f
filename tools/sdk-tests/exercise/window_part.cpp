// A window painted red all over; a click ends the program.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(300, 200);
    gw.setWindowTitle("Exercise");
    gw.setColor("red");
    gw.fillRect(0, 0, 300, 200);
    gw.repaint();
    GMouseEvent click;
    waitForClick(click);
    std::cout << "clicked" << std::endl;
    return 0;
}
