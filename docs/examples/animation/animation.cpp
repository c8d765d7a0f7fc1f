// Keys and a timer: a ball moves a step on each tick of a 20 ms timer; the
// arrow keys steer it; Escape, a click or the window's close button ends the
// program.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("Animation");
    std::cout << "Steer the ball with the arrow keys; Escape or a click ends." << std::endl;

    double x = 200, y = 150, dx = 2, dy = 0;
    int timer = gw.startTimer(20);
    bool running = true;
    while (running) {
        GEvent e;
        waitForEvent(e);  // sleeps until the next tick or key
        if (e.getEventClass() == TIMER_EVENT) {
            x += dx;
            y += dy;
            if (x < 10 || x > 390) dx = -dx;
            if (y < 10 || y > 290) dy = -dy;
            gw.clear();
            gw.setColor("blue");
            gw.fillOval(x - 10, y - 10, 20, 20);
            gw.repaint();
        } else if (e.getEventClass() == KEY_EVENT) {
            GKeyEvent key(e);
            if (key.getEventType() != KEY_PRESSED) continue;
            int k = key.getKey();
            if (k == LEFT_ARROW_KEY) dx = -2, dy = 0;
            if (k == RIGHT_ARROW_KEY) dx = 2, dy = 0;
            if (k == UP_ARROW_KEY) dx = 0, dy = -2;
            if (k == DOWN_ARROW_KEY) dx = 0, dy = 2;
            if (k == ESCAPE_KEY) running = false;
        } else if (e.getEventClass() == MOUSE_EVENT) {
            if (GMouseEvent(e).getEventType() == MOUSE_CLICKED) running = false;
        } else if (e.getEventClass() == WINDOW_EVENT) {
            running = false;  // WINDOW_CLOSING: the window manager asks to close
        }
    }
    gw.stopTimer(timer);
    return 0;
}
