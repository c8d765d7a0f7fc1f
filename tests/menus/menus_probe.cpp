// A program that opens a 650 x 350 window, draws a few colours and a text,
// says "ready", then writes every event it takes, one per line.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(650, 350);
    gw.setWindowTitle("Menus Probe");
    gw.setColor("#FF0000");
    gw.fillRect(0, 0, 200, 100);
    gw.setColor("#00A0FF");
    gw.fillOval(300, 150, 120, 90);
    gw.setColor("#102030");
    gw.setFont("Times-Bold-24");
    gw.drawString("Saved pictures", 40, 300);
    gw.repaint();
    std::cout << "ready" << std::endl;
    for (;;) {
        GEvent e;
        waitForEvent(e);
        std::cout << e.toString() << std::endl;
    }
}
