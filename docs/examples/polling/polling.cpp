// Key and mouse state: a game loop that asks about 60 times a second which
// keys are held and where the pointer is, instead of waiting for events. The
// arrow keys move the square as long as they are held; the dot follows the
// pointer and turns green while a mouse button is down. A click ends.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("Polling");
    std::cout << "Hold the arrow keys to move the square; a click ends." << std::endl;

    double x = 190, y = 140;
    bool done = false;
    while (!done) {
        if (gw.isKeyDown(LEFT_ARROW_KEY)) x -= 3;
        if (gw.isKeyDown(RIGHT_ARROW_KEY)) x += 3;
        if (gw.isKeyDown(UP_ARROW_KEY)) y -= 3;
        if (gw.isKeyDown(DOWN_ARROW_KEY)) y += 3;

        gw.clear();
        gw.setColor("red");
        gw.fillRect(x, y, 20, 20);
        if (gw.getMouseX() >= 0) {  // -1 until the pointer comes over the window
            gw.setColor(gw.isMouseButtonDown() ? "green" : "blue");
            gw.fillOval(gw.getMouseX() - 6, gw.getMouseY() - 6, 12, 12);
        }
        pause(16);  // shows the picture, then waits a frame

        // A click is a press and release that may fall between two looks at
        // isMouseButtonDown, so it is taken from the events.
        GMouseEvent e;
        while (getNextMouseEvent(e)) {
            if (e.getEventType() == MOUSE_CLICKED) done = true;
        }
    }
    return 0;
}
