// Shapes and colours: outlines and filled shapes, in named and "#RRGGBB" colours.
#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("Shapes");

    gw.setColor("blue");
    gw.fillRect(20, 20, 120, 80);         // x, y, width, height
    gw.setColor("#FF8800");
    gw.fillOval(160, 20, 120, 80);
    gw.setColor("black");
    gw.drawRect(20, 120, 120, 80);
    gw.drawLine(160, 120, 280, 200);
    gw.setColor("dark_gray");
    gw.fillArc(300, 20, 80, 80, 45, 270);  // start and sweep in degrees

    Vector<GPoint> triangle;
    triangle.add(GPoint(300, 200));
    triangle.add(GPoint(380, 200));
    triangle.add(GPoint(340, 130));
    gw.setColor("green");
    gw.fillPolygon(triangle);

    waitForClick();                        // a click closes the window
    return 0;
}
