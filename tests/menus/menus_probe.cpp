// A program that opens a 650 x 350 window, draws a few colours and a text,
// says "ready", then writes every event it takes, one per line. With
// MENUS_PROBE_END=line it ends instead once a line is typed; with
// MENUS_PROBE_END=timer it runs a 20 ms timer and ends at the first tick
// after a line was typed (a program driven by a timer that returns).
#include <poll.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "text/consoleio.h"

namespace {

bool lineTyped() {
    pollfd in = {0, POLLIN, 0};
    return poll(&in, 1, 0) == 1;
}

}  // namespace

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
    const char* end = std::getenv("MENUS_PROBE_END");
    std::string mode = end != nullptr ? end : "";
    if (mode == "timer") gw.startTimer(20);
    std::cout << "ready" << std::endl;
    if (mode == "line") {
        getLine();
        return 0;
    }
    for (;;) {
        GEvent e;
        waitForEvent(e);
        if (mode == "timer") {
            if (e.getEventClass() == TIMER_EVENT && lineTyped()) return 0;
            continue;
        }
        std::cout << e.toString() << std::endl;
    }
}
