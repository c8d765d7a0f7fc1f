// keys_probe.cpp: a window that writes each key event it gets as "type key
// modifiers", until q is released, for window.mjs to check the page's
// translation of the browser's keys.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(200, 100);
    std::cout << "ready" << std::endl;
    for (;;) {
        GKeyEvent e;
        waitForKeyEvent(e);
        std::cout << e.getEventType() << " " << e.getKey() << " " << e.getModifiers() << std::endl;
        if (e.getEventType() == KEY_RELEASED && e.getKey() == 'q') break;
    }
    return 0;
}
