// gturtle.cpp: GTurtle, which draws through GWindow's public calls only.
// Portable, main thread.
#include "graphics/gturtle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "graphics/gcolor.h"
#include "runtime/error.h"

namespace {

// Moves a pen over a window and draws the lines it leaves. The walking calls check their
// arguments, work out a target point and hand it to moveTo, which draws, stores the new position
// and pauses if asked. The turning calls change only the heading, which normalHeading keeps in [0,
// 360) so that stepOf can compare it with the right angles. Checks come before changes of state,
// so a rejected argument leaves the turtle as it was.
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

const double MAX_CIRCLE_EXTENT = 36000;
const int MAX_STEPS_PER_CIRCLE = 60;
// The arrow: its tip at the turtle, this long and this wide at its base.
const double ARROW_LENGTH = 12;
const double ARROW_HALF_WIDTH = 5;

int roundedWidth(double width) {
    return static_cast<int>(std::floor(width + 0.5));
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
        // Screen y grows downwards, so a heading that points up needs a negative dy.
        dy = -sinDegrees(heading);
    }
}

}  // namespace

// Draws with the turtle's colour and, when width > 0, that line width, then
// gives the window its own back, so the two never disturb each other.
template <typename Draw>
void GTurtle::drawInOwnPen(int width, Draw draw) {
    std::string windowColor = window.getColor();
    double windowWidth = window.getLineWidth();
    bool ownColor = windowColor != color;
    bool ownWidth = width > 0 && windowWidth != width;
    if (ownColor) window.setColor(color);
    if (ownWidth) window.setLineWidth(width);
    draw();
    if (ownWidth) window.setLineWidth(windowWidth);
    if (ownColor) window.setColor(windowColor);
}

GTurtle::GTurtle(GWindow& gw)
    : window(gw), x(gw.getWidth() / 2), y(gw.getHeight() / 2), heading(START_HEADING), color(gw.getColor()) {}

void GTurtle::forward(double distance) {
    requireFinite("forward", distance, "distance");
    double dx, dy;
    stepOf(heading, dx, dy);
    // From (200, 200) with heading 90, forward(100) has the step (0, -1) and ends at (200, 100).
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
    turnTo(START_HEADING);
}

void GTurtle::moveTo(const char* operation, double toX, double toY) {
    // A finite start and distance can still overflow to an infinity.
    requireFinite(operation, toX, "new x coordinate");
    requireFinite(operation, toY, "new y coordinate");
    eraseArrow();
    if (down) {
        double fromX = x, fromY = y;
        drawInOwnPen(penWidth, [&] { window.drawLine(fromX, fromY, toX, toY); });
    }
    x = toX;
    y = toY;
    if (filling) fillCorners.add(GPoint(x, y));
    drawArrow();
    paceStep();
}

void GTurtle::paceStep() {
    if (pauseMs > 0) {
        window.repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

void GTurtle::turnTo(double newHeading) {
    heading = newHeading;
    if (arrowShown) {
        eraseArrow();
        drawArrow();
    }
}

void GTurtle::left(double degrees) {
    requireFinite("left", degrees, "angle");
    turnTo(normalHeading(heading + normalHeading(degrees)));
}

void GTurtle::right(double degrees) {
    requireFinite("right", degrees, "angle");
    turnTo(normalHeading(heading - normalHeading(degrees)));
}

void GTurtle::setHeading(double degrees) {
    requireFinite("setHeading", degrees, "angle");
    turnTo(normalHeading(degrees));
}

// The circle as a regular polygon of chords: the heading first turns half a
// step, each chord is followed by a whole step's turn, and the last half step
// is taken back, so the heading turns by exactly the extent.
void GTurtle::circle(double radius, double extent) {
    requireFinite("circle", radius, "radius");
    requireFinite("circle", extent, "extent");
    if (std::fabs(extent) > MAX_CIRCLE_EXTENT) error("circle: the extent must be from -36000 to 36000 degrees");
    // Every corner lies within 2 |radius| of the start: check once, so a
    // circle never stops halfway on an overflow.
    requireFinite("circle", std::fabs(x) + 2 * std::fabs(radius), "new x coordinate");
    requireFinite("circle", std::fabs(y) + 2 * std::fabs(radius), "new y coordinate");
    double perCircle = std::min(11 + std::fabs(radius) / 6, static_cast<double>(MAX_STEPS_PER_CIRCLE - 1));
    int steps = 1 + static_cast<int>(perCircle * std::fabs(extent) / 360);
    double turn = extent / steps;
    double chord = 2 * radius * sinDegrees(turn / 2);
    if (radius < 0) {
        turn = -turn;
        chord = -chord;
    }
    double startX = x, startY = y;
    double endHeading = normalHeading(heading + (radius < 0 ? -extent : extent));
    bool wholeTurns = extent != 0 && std::fmod(extent, 360.0) == 0;
    heading = normalHeading(heading + turn / 2);
    for (int i = 0; i < steps; i++) {
        double dx, dy;
        stepOf(heading, dx, dy);
        double toX = x + chord * dx, toY = y + chord * dy;
        // A whole circle closes on its first pixel, whatever the rounding.
        if (wholeTurns && i == steps - 1) {
            toX = startX;
            toY = startY;
        }
        heading = i == steps - 1 ? endHeading : normalHeading(heading + turn);
        moveTo("circle", toX, toY);
    }
}

void GTurtle::beginFill() {
    filling = true;
    fillCorners = Vector<GPoint>();
    fillCorners.add(GPoint(x, y));
}

void GTurtle::endFill() {
    if (!filling) return;
    filling = false;
    if (fillCorners.size() < 3) return;
    eraseArrow();
    drawInOwnPen(penWidth, [&] { window.fillPolygon(fillCorners); });
    drawArrow();
    paceStep();
}

bool GTurtle::isFilling() const {
    return filling;
}

void GTurtle::write(std::string text) {
    eraseArrow();
    drawInOwnPen(0, [&] { window.drawString(text, x, y); });
    drawArrow();
    paceStep();
}

void GTurtle::showTurtle() {
    if (arrowShown) return;
    arrowShown = true;
    drawArrow();
}

void GTurtle::hideTurtle() {
    eraseArrow();
    arrowShown = false;
}

bool GTurtle::isTurtleVisible() const {
    return arrowShown;
}

// The window's picture has no layers, so the arrow remembers each pixel it
// changed: the pixels of its box are read before and after it is drawn.
void GTurtle::drawArrow() {
    if (!arrowShown || !window.isOpen()) return;
    double dx, dy;
    stepOf(heading, dx, dy);
    double baseX = x - ARROW_LENGTH * dx, baseY = y - ARROW_LENGTH * dy;
    Vector<GPoint> arrow = {GPoint(x, y), GPoint(baseX - ARROW_HALF_WIDTH * dy, baseY + ARROW_HALF_WIDTH * dx),
                            GPoint(baseX + ARROW_HALF_WIDTH * dy, baseY - ARROW_HALF_WIDTH * dx)};
    double left = x, right = x, top = y, bottom = y;
    for (const GPoint& p : arrow) {
        left = std::min(left, p.getX());
        right = std::max(right, p.getX());
        top = std::min(top, p.getY());
        bottom = std::max(bottom, p.getY());
    }
    // One pixel of margin on each side for the rounding of the corners.
    int x0 = std::max(0, roundedWidth(left) - 1),
        x1 = std::min(static_cast<int>(window.getWidth()) - 1, roundedWidth(right) + 1);
    int y0 = std::max(0, roundedWidth(top) - 1),
        y1 = std::min(static_cast<int>(window.getHeight()) - 1, roundedWidth(bottom) + 1);
    if (x0 > x1 || y0 > y1) return;
    std::vector<int> before;
    for (int py = y0; py <= y1; py++) {
        for (int px = x0; px <= x1; px++) before.push_back(window.getPixel(px, py));
    }
    drawInOwnPen(1, [&] { window.fillPolygon(arrow); });
    std::size_t i = 0;
    for (int py = y0; py <= y1; py++) {
        for (int px = x0; px <= x1; px++, i++) {
            int now = window.getPixel(px, py);
            if (now != before[i]) covered.add(CoveredPixel{px, py, before[i], now});
        }
    }
}

void GTurtle::eraseArrow() {
    if (covered.isEmpty()) return;
    if (window.isOpen()) {
        std::string windowColor = window.getColor();
        for (const CoveredPixel& p : covered) {
            if (window.getPixel(p.x, p.y) != p.arrow) continue;  // drawn over since
            window.setColor(rgbToColorName(p.under));
            window.setPixel(p.x, p.y);
        }
        window.setColor(windowColor);
    }
    covered.clear();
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
    // The text is converted before the assignment, so a colour that raises an error leaves the old
    // one.
    color = rgbToColorName(colorNameToRGB(newColor));
}
std::string GTurtle::getColor() const {
    return color;
}

void GTurtle::setPenWidth(double width) {
    if (!(width >= 1 && width <= 10000)) error("setPenWidth: width must be from 1 to 10000 pixels");
    penWidth = roundedWidth(width);
}

double GTurtle::getPenWidth() const {
    return penWidth > 0 ? penWidth : window.getLineWidth();
}

void GTurtle::setSpeed(double milliseconds) {
    // Written as a negated range because comparisons with NaN are false, which makes NaN fail here
    // too.
    if (!(milliseconds >= 0 && milliseconds <= 10000)) {
        error("setSpeed: the pause must be from 0 to 10000 milliseconds");
    }
    // Rounds halves up: 16.5 gives 17, while 0.4 gives 0 and so no pause.
    pauseMs = static_cast<int>(std::floor(milliseconds + 0.5));
}
