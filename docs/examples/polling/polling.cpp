// Key and mouse state with a frame clock: a game loop that asks about 60
// times a second which keys are held and where the pointer is, instead of
// waiting for events. The square moves 180 pixels a second while an arrow key
// is held, whatever the frame rate, because each step is scaled by the time
// the last frame took; the dot follows the pointer and turns green while a
// mouse button is down. A click ends.
#include <iostream>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "text/strutil.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("Polling");
    std::cout << "Hold the arrow keys to move the square; a click ends." << std::endl;

    const double SPEED = 180;  // pixels a second
    double x = 190, y = 140;
    bool done = false;
    while (!done) {
        double step = SPEED * getFrameTime() / 1000;  // 0 in the first frame
        if (gw.isKeyDown(LEFT_ARROW_KEY)) x -= step;
        if (gw.isKeyDown(RIGHT_ARROW_KEY)) x += step;
        if (gw.isKeyDown(UP_ARROW_KEY)) y -= step;
        if (gw.isKeyDown(DOWN_ARROW_KEY)) y += step;

        gw.clear();
        gw.setColor("red");
        gw.fillRect(x, y, 20, 20);
        if (gw.getMouseX() >= 0) {  // -1 until the pointer comes over the window
            gw.setColor(gw.isMouseButtonDown() ? "green" : "blue");
            gw.fillOval(gw.getMouseX() - 6, gw.getMouseY() - 6, 12, 12);
        }
        gw.setColor("black");
        gw.drawString("seconds: " + integerToString(static_cast<int>(getElapsedTime() / 1000)), 10, 20);
        pause(16);  // shows the picture, ends the frame, then waits

        // A click is a press and release that may fall between two looks at
        // isMouseButtonDown, so it is taken from the events.
        GMouseEvent e;
        while (getNextMouseEvent(e)) {
            if (e.getEventType() == MOUSE_CLICKED) done = true;
        }
    }
    return 0;
}
