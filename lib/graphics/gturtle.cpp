// gturtle.cpp: GTurtle, which draws through GWindow's public calls only.
// Portable, main thread.
#include "graphics/gturtle.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "graphics/gcolor.h"
#include "runtime/error.h"

namespace {

const double START_HEADING = 90;

void requireFinite(const char* operation, double value, const char* what) {
    if (!std::isfinite(value)) error(std::string(operation) + ": the " + what + " is not a finite number");
}

double normalHeading(double degrees) {
    double h = std::fmod(degrees, 360.0);
    if (h < 0) h += 360;
    // A tiny negative heading comes back as 360 after the addition, and
    // fmod keeps the sign of a negative multiple of 360 (-0): both are 0.
    return h >= 360 || h == 0 ? 0.0 : h;
}

// The unit step along a heading in screen coordinates (y downwards). The
// four right angles are exact, so squares and axis-parallel walks keep
// whole coordinates.
void stepOf(double heading, double& dx, double& dy) {
    dx = 0;
    dy = 0;
    if (heading == 0) {
        dx = 1;
    } else if (heading == 90) {
        dy = -1;
    } else if (heading == 180) {
        dx = -1;
    } else if (heading == 270) {
        dy = 1;
    } else {
        dx = cosDegrees(heading);
        dy = -sinDegrees(heading);
    }
}

}  // namespace

GTurtle::GTurtle(GWindow& gw)
    : window(gw), x(gw.getWidth() / 2), y(gw.getHeight() / 2), heading(START_HEADING), color(gw.getColor()) {}

void GTurtle::forward(double distance) {
    requireFinite("forward", distance, "distance");
    double dx, dy;
    stepOf(heading, dx, dy);
    moveTo("forward", x + distance * dx, y + distance * dy);
}

void GTurtle::back(double distance) {
    requireFinite("back", distance, "distance");
    double dx, dy;
    stepOf(heading, dx, dy);
    moveTo("back", x - distance * dx, y - distance * dy);
}

void GTurtle::goTo(double toX, double toY) {
    requireFinite("goTo", toX, "x coordinate");
    requireFinite("goTo", toY, "y coordinate");
    moveTo("goTo", toX, toY);
}

void GTurtle::home() {
    moveTo("home", window.getWidth() / 2, window.getHeight() / 2);
    heading = START_HEADING;
}

void GTurtle::moveTo(const char* operation, double toX, double toY) {
    // A finite start and distance can still overflow to an infinity.
    requireFinite(operation, toX, "new x coordinate");
    requireFinite(operation, toY, "new y coordinate");
    if (down) {
        std::string windowColor = window.getColor();
        if (windowColor == color) {
            window.drawLine(x, y, toX, toY);
        } else {
            window.setColor(color);
            window.drawLine(x, y, toX, toY);
            window.setColor(windowColor);
        }
    }
    x = toX;
    y = toY;
    if (pauseMs > 0) {
        window.repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

void GTurtle::left(double degrees) {
    requireFinite("left", degrees, "angle");
    heading = normalHeading(heading + normalHeading(degrees));
}

void GTurtle::right(double degrees) {
    requireFinite("right", degrees, "angle");
    heading = normalHeading(heading - normalHeading(degrees));
}

void GTurtle::setHeading(double degrees) {
    requireFinite("setHeading", degrees, "angle");
    heading = normalHeading(degrees);
}

double GTurtle::getX() const {
    return x;
}
double GTurtle::getY() const {
    return y;
}
double GTurtle::getHeading() const {
    return heading;
}

void GTurtle::penUp() {
    down = false;
}
void GTurtle::penDown() {
    down = true;
}
bool GTurtle::isPenDown() const {
    return down;
}

void GTurtle::setColor(std::string newColor) {
    color = rgbToColorName(colorNameToRGB(newColor));
}
std::string GTurtle::getColor() const {
    return color;
}

void GTurtle::setSpeed(double milliseconds) {
    if (!(milliseconds >= 0 && milliseconds <= 10000)) {
        error("setSpeed: the pause must be from 0 to 10000 milliseconds");
    }
    pauseMs = static_cast<int>(std::floor(milliseconds + 0.5));
}
