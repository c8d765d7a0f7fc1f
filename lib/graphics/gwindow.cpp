// gwindow.cpp: GWindow's window control and shapes, forwarded to pcgraphics.
// Portable: talks to the platform only through platform.h.
#include "graphics/gwindow.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/gcolor.h"
#include "graphics/pcgraphics/clock.h"
#include "graphics/pcgraphics/imagefile.h"
#include "graphics/pcgraphics/platform.h"
#include "runtime/error.h"

namespace {

// The test clock of testing.h stands in for the monotonic clock here too, so
// frame times are tested without sleeping.
const double PROGRAM_START = pcgraphics::monotonicMilliseconds();
// Time of the last shown picture in clock milliseconds. -1 means none yet, a value kept apart from
// 0, which is a valid clock reading.
std::atomic<double> lastFrameShown{-1};
std::atomic<double> lastFrameTime{0};

// Ends one frame. The exchange stores the new time and fetches the previous one in a single atomic
// step. Pictures shown at 100 and 116 give a frame time of 16; the first picture finds -1 and
// leaves the frame time at 0.
void frameShown() {
    double now = pcgraphics::monotonicMilliseconds();
    double before = lastFrameShown.exchange(now);
    if (before >= 0) lastFrameTime.store(now - before);
}

}  // namespace

GPainter::GPainter(RepaintFunction fn) : fn(fn) {}

void GPainter::paint(void* argument) {
    fn(argument);
}

// Each constructor starts from handle 0, the closed state, and leaves the real work to open.
GWindow::GWindow() : windowHandle(0) {
    open(500, 300, true);
}
GWindow::GWindow(bool visible) : windowHandle(0) {
    open(500, 300, visible);
}
GWindow::GWindow(double width, double height) : windowHandle(0) {
    open(width, height, true);
}
GWindow::GWindow(double width, double height, bool visible) : windowHandle(0) {
    open(width, height, visible);
}

// The handle must be stored before setVisible, which passes it on. Registering this window as the
// current one is what lets repaintCurrentWindow find it.
void GWindow::open(double width, double height, bool visible) {
    windowHandle = pcgraphics::InitGraphics(width, height);
    pcgraphics::setCurrentWindow(this);
    setVisible(visible);
}

// After an explicit close the handle is already 0, so this second close returns at once.
GWindow::~GWindow() {
    close();
}

// Timers are stopped while the graphics are still up, then the graphics shut down. The zeroed
// handle is what isOpen, getPixel, startTimer and repaint test afterwards.
void GWindow::close() {
    if (windowHandle == 0) return;
    pcgraphics::stopAllTimers();
    pcgraphics::shutdownGraphics();
    windowHandle = 0;
}

bool GWindow::isOpen() {
    return windowHandle != 0;
}

void GWindow::clear() {
    pcgraphics::clear(windowHandle);
}

// A closed window returns before frameShown, so such a call does not count as a frame for
// getFrameTime.
void GWindow::repaint() {
    if (windowHandle == 0) return;
    pcgraphics::flushDirtyRegion();
    frameShown();
}

void GWindow::setVisible(bool flag) {
    pcgraphics::setVisible(windowHandle, flag);
}
bool GWindow::isVisible() {
    return pcgraphics::isVisible(windowHandle);
}
double GWindow::getWidth() {
    return pcgraphics::getWidth(windowHandle);
}
double GWindow::getHeight() {
    return pcgraphics::getHeight(windowHandle);
}
void GWindow::setWindowTitle(std::string title) {
    pcgraphics::setWindowTitle(windowHandle, title);
}
std::string GWindow::getWindowTitle() {
    return pcgraphics::getWindowTitle(windowHandle);
}

// The shape calls hand the handle on untested. After close it is 0, and it falls to the platform
// layer to ignore the call.
void GWindow::drawLine(double x0, double y0, double x1, double y1) {
    pcgraphics::drawLine(windowHandle, x0, y0, x1, y1);
}
void GWindow::drawLine(const GPoint& p0, const GPoint& p1) {
    drawLine(p0.getX(), p0.getY(), p1.getX(), p1.getY());
}

// The sine is subtracted because y grows downwards: from (100, 100) with r 50 and theta 90 the
// line ends at about (100, 50). The end point is returned unrounded, so chained lines do not add
// up rounding errors.
GPoint GWindow::drawPolarLine(double x0, double y0, double r, double theta) {
    double x1 = x0 + r * cosDegrees(theta);
    double y1 = y0 - r * sinDegrees(theta);
    drawLine(x0, y0, x1, y1);
    return GPoint(x1, y1);
}
GPoint GWindow::drawPolarLine(const GPoint& p0, double r, double theta) {
    return drawPolarLine(p0.getX(), p0.getY(), r, theta);
}

void GWindow::drawRect(double x, double y, double width, double height) {
    pcgraphics::drawRect(windowHandle, x, y, width, height);
}
void GWindow::drawRect(const GRectangle& b) {
    drawRect(b.getX(), b.getY(), b.getWidth(), b.getHeight());
}
void GWindow::fillRect(double x, double y, double width, double height) {
    pcgraphics::fillRect(windowHandle, x, y, width, height);
}
void GWindow::fillRect(const GRectangle& b) {
    fillRect(b.getX(), b.getY(), b.getWidth(), b.getHeight());
}

void GWindow::drawOval(double x, double y, double width, double height) {
    pcgraphics::drawOval(windowHandle, x, y, width, height);
}
void GWindow::drawOval(const GRectangle& b) {
    drawOval(b.getX(), b.getY(), b.getWidth(), b.getHeight());
}
void GWindow::fillOval(double x, double y, double width, double height) {
    pcgraphics::fillOval(windowHandle, x, y, width, height);
}
void GWindow::fillOval(const GRectangle& b) {
    fillOval(b.getX(), b.getY(), b.getWidth(), b.getHeight());
}

void GWindow::drawArc(double x, double y, double width, double height, double start, double sweep) {
    pcgraphics::drawArc(windowHandle, x, y, width, height, start, sweep);
}
void GWindow::drawArc(const GRectangle& b, double start, double sweep) {
    drawArc(b.getX(), b.getY(), b.getWidth(), b.getHeight(), start, sweep);
}
void GWindow::fillArc(double x, double y, double width, double height, double start, double sweep) {
    pcgraphics::fillArc(windowHandle, x, y, width, height, start, sweep);
}
void GWindow::fillArc(const GRectangle& b, double start, double sweep) {
    fillArc(b.getX(), b.getY(), b.getWidth(), b.getHeight(), start, sweep);
}

namespace {

// The polygon in the platform's own point values.
std::vector<pcgraphics::PolygonPoint> platformPolygon(const Vector<GPoint>& polygon) {
    // Corners keep their order, since neighbours in the list form the edges, and their fractions,
    // since no rounding happens here.
    std::vector<pcgraphics::PolygonPoint> points;
    points.reserve(static_cast<std::size_t>(polygon.size()));
    for (int i = 0; i < polygon.size(); i++) points.push_back({polygon[i].getX(), polygon[i].getY()});
    return points;
}

}  // namespace

void GWindow::drawPolygon(const Vector<GPoint>& polygon) {
    drawPolygon(polygon, 0, 0);
}
void GWindow::drawPolygon(const Vector<GPoint>& polygon, const GPoint& offset) {
    drawPolygon(polygon, offset.getX(), offset.getY());
}
// The offset is only handed on; nothing here adds it to the vertices.
void GWindow::drawPolygon(const Vector<GPoint>& polygon, double dx, double dy) {
    pcgraphics::drawPolygon(windowHandle, platformPolygon(polygon), dx, dy);
}
void GWindow::fillPolygon(const Vector<GPoint>& polygon) {
    fillPolygon(polygon, 0, 0);
}
void GWindow::fillPolygon(const Vector<GPoint>& polygon, const GPoint& offset) {
    fillPolygon(polygon, offset.getX(), offset.getY());
}
void GWindow::fillPolygon(const Vector<GPoint>& polygon, double dx, double dy) {
    pcgraphics::fillPolygon(windowHandle, platformPolygon(polygon), dx, dy);
}

// Turns centre and radius into the enclosing square: centre (100, 50) with r 20 gives corner (80,
// 30) and size 40. With r -20 it gives corner (120, 70) and size -40, the same square described
// from its opposite corner.
void GWindow::drawCircle(double cx, double cy, double r) {
    drawOval(cx - r, cy - r, 2 * r, 2 * r);
}
void GWindow::drawCircle(const GPoint& centre, double r) {
    drawCircle(centre.getX(), centre.getY(), r);
}
void GWindow::fillCircle(double cx, double cy, double r) {
    fillOval(cx - r, cy - r, 2 * r, 2 * r);
}
void GWindow::fillCircle(const GPoint& centre, double r) {
    fillCircle(centre.getX(), centre.getY(), r);
}

void GWindow::setLineWidth(double width) {
    // Also refuses NaN; a pen wider than any screen is a mistake, not a drawing.
    if (!(width >= 1 && width <= 10000)) error("setLineWidth: width must be from 1 to 10000 pixels");
    // The range was tested on the unrounded width, so 0.7 is refused although it would round to 1.
    // What remains fits an int; 2.5 becomes 3.
    pcgraphics::setLineWidth(windowHandle, static_cast<int>(std::floor(width + 0.5)));
}
double GWindow::getLineWidth() {
    return pcgraphics::getLineWidth(windowHandle);
}

void GWindow::saveImage(std::string filename) {
    std::string lower = filename;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which bytes above 127 can be. Only this copy is lowered; the file keeps the name
    // as given.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The length test comes first because the sizes are unsigned: for a name shorter than four
    // characters the subtraction would wrap around.
    bool png = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
    pcgraphics::FileWriteResult result =
        pcgraphics::saveImageFile(filename, png ? pcgraphics::ImageFileFormat::Png : pcgraphics::ImageFileFormat::Bmp);
    if (!result.written) error("saveImage: cannot write " + filename + ": " + result.reason);
}

// The name is converted first, so a bad one raises its error before the window's colour is
// touched.
void GWindow::setColor(std::string color) {
    int rgb = colorNameToRGB(color);
    pcgraphics::setColor(windowHandle, rgb);
}
std::string GWindow::getColor() {
    return rgbToColorName(pcgraphics::getColor(windowHandle));
}

namespace {

// The shortest text that reads back as v: 400, 12.5, -0.75, 1e+20, nan.
std::string shortestText(double v) {
    // Ample room: the longest shortest form of a double, such as -2.2250738585072014e-308, has 24
    // characters.
    char text[32];
#if defined(__EMSCRIPTEN__)
    // The browser's C++ library has no to_chars for double: the fewest
    // digits that read back as v, which is what to_chars gives.
    for (int digits = 1; digits <= 17; digits++) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        // NaN equals nothing, itself included, so it needs its own exit. For 12.5 the tries are
        // 1e+01, 12 and then 12.5, which reads back equal and stops the loop.
        if (v != v || std::strtod(text, nullptr) == v) break;
    }
    return text;
#else
    std::to_chars_result end = std::to_chars(text, text + sizeof text, v);
    // to_chars writes no terminating zero, so the string is built up to the returned end.
    return std::string(text, end.ptr);
#endif
}

}  // namespace

int GWindow::getPixel(double x, double y) {
    if (windowHandle == 0) error("getPixel: the window is closed");
    int rgb = pcgraphics::pixelAt(windowHandle, x, y);
    // Colours are 0xRRGGBB and so not negative, which leaves negative results free to mean outside
    // the image.
    if (rgb < 0) error("getPixel: (" + shortestText(x) + ", " + shortestText(y) + ") is outside the window");
    return rgb;
}

void GWindow::setPixel(double x, double y) {
    pcgraphics::setPixel(windowHandle, x, y);
}

int GWindow::startTimer(double milliseconds) {
    // Also refuses NaN; a day is as long as a period needs to be.
    if (!(milliseconds >= 0.5)) error("startTimer: period must be at least 1 millisecond");
    if (windowHandle == 0) error("startTimer: the window is closed");
    // The cap of one day comes before the cast, so even infinity fits an int. The lower limit of
    // 0.5 is the smallest value that rounds up to 1.
    double period = std::floor(std::fmin(milliseconds, 86400000.0) + 0.5);
    return pcgraphics::startTimer(static_cast<int>(period));
}

void GWindow::stopTimer(int timerId) {
    pcgraphics::stopTimer(timerId);
}

bool GWindow::isKeyDown(int key) {
    return pcgraphics::isKeyDown(key);
}
double GWindow::getMouseX() {
    return pcgraphics::mouseX();
}
double GWindow::getMouseY() {
    return pcgraphics::mouseY();
}
bool GWindow::isMouseButtonDown() {
    return pcgraphics::isMouseButtonDown();
}

void GWindow::setRepaintFunction(RepaintFunction fn) {
    // Freed here when the platform refuses it, as it always does.
    std::unique_ptr<GPainter> painter((fn != nullptr) ? new GPainter(fn) : nullptr);
    // The platform gets a borrowed pointer, null when fn is null; ownership stays with painter,
    // which frees the object even when an error is thrown.
    pcgraphics::setRepaintFunction(windowHandle, painter.get());
}

// Shows the picture before sleeping, so it stays visible during the wait. The frame also ends
// before the sleep, so the time slept counts towards the next frame.
void pause(double milliseconds) {
    pcgraphics::flushDirtyRegion();
    frameShown();
    if (milliseconds >= 1) {
        // The cast drops the fraction: 16.9 sleeps 16 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long long>(milliseconds)));
    }
}

double getElapsedTime() {
    return pcgraphics::monotonicMilliseconds() - PROGRAM_START;
}

// The value changes only when a picture is shown, so repeated calls within one frame agree.
double getFrameTime() {
    return lastFrameTime.load();
}

// Goes through the window's own repaint, so it counts as a frame too.
void repaintCurrentWindow() {
    GWindow* window = pcgraphics::currentWindow();
    if (window != nullptr) window->repaint();
}
