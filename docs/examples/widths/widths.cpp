// Line widths: the same slanted line drawn with pens from 1 to 8 pixels
// wide, and a wide frame and oval. The width stays until it is set again.
#include "graphics/gevents.h"
#include "graphics/gwindow.h"

int applicationMain() {
    GWindow gw(400, 300);
    gw.setWindowTitle("Widths");

    for (int w = 1; w <= 8; w++) {
        gw.setLineWidth(w);
        gw.drawLine(20, 10 + 32 * w, 200, 32 * w - 10);
    }
    gw.setLineWidth(6);
    gw.setColor("blue");
    gw.drawRect(240, 30, 130, 90);
    gw.setColor("orange");
    gw.drawOval(240, 160, 130, 100);
    gw.setLineWidth(1);  // back to the thin pen

    waitForClick();  // a click closes the window
    return 0;
}
