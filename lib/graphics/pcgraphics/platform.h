// platform.h: the platform operations the portable graphics code (GWindow,
// events) calls. The platform's state is private to pcgraphics: the image
// and its changed area live in image.h, the window state in platform.cpp,
// the graphics thread in the backend (backend.h). Tests reach in only
// through testing.h.
//
// No toolkit header is included, so portable code may include this file.
// Everything here runs on the main thread (the one that constructs the
// GWindow) unless it says otherwise.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_PLATFORM_H
#define VELLO_GRAPHICS_PCGRAPHICS_PLATFORM_H

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pcgraphics/pctypes.h"

// Held and handed back, never looked into: the platform knows no more of them.
class GWindow;
class GPainter;

namespace pcgraphics {

// --- Start-up and shut-down (main thread) -----------------------------------

// Starts the graphics thread, which opens a window of the rounded size, and
// waits at most 3000 ms for it. Without a display (or with the headless
// backend selected) only the image is made. Returns 1 in every case.
// Raises an error when a GWindow was already made in this process, and
// "KelverinVelloLib not initialized properly." when programInstance is unset.
int InitGraphics(double width, double height);

// Closes the window, frees the image and stops the graphics thread (waiting
// at most 3000 ms). Does nothing when nothing is open.
void shutdownGraphics();

// --- Changed areas ----------------------------------------------------------

// Brings every changed area (or, when nothing changed, the whole image) to
// the screen and returns when it is shown. From the main thread this is a
// synchronous request to the graphics thread; it returns at once when no
// graphics thread runs.
void flushDirtyRegion();

// What every event wait does before it blocks: while a window is open and
// something was drawn since the last completed flush, flushDirtyRegion.
void flushBeforeWait();

// --- Shapes (main thread; the handle is ignored) -------------------------

void drawLine(int handle, double x0, double y0, double x1, double y1);
void drawRect(int handle, double x, double y, double width, double height);
void fillRect(int handle, double x, double y, double width, double height);
void drawOval(int handle, double x, double y, double width, double height);
void fillOval(int handle, double x, double y, double width, double height);
void drawArc(int handle, double x, double y, double width, double height, double start, double sweep);
void fillArc(int handle, double x, double y, double width, double height, double start, double sweep);
void drawPolygon(int handle, const std::vector<PolygonPoint>& polygon, double dx, double dy);
void fillPolygon(int handle, const std::vector<PolygonPoint>& polygon, double dx, double dy);
void clear(int handle);

// The current colour number (0xRRGGBB or -1 for white with no name).
void setColor(int handle, int rgb);
int getColor(int handle);

// Writes the line from (x0, y0) towards (x1, y1), without its last pixel,
// straight into ARGB32 pixels, clipped to width x height. The rasteriser of
// drawLine, also used for polygon outlines.
void rasterizeLine(std::uint32_t* pixels, int stride, int width, int height, int x0, int y0, int x1, int y1,
                   std::uint32_t pixel);

// rasterizeLine's pixels by the general walk, which clips every step;
// rasterizeLine leaves it the lines that reach outside the image.
void rasterizeClippedLine(std::uint32_t* pixels, int stride, int width, int height, int x0, int y0, int x1, int y1,
                          std::uint32_t pixel);

// --- Line width (main thread) ------------------------------------------------

// The width in whole pixels (1 to 10000; GWindow checks the range) of the
// pen of lines and outlines: drawLine, drawRect, the outlines of ovals, arcs
// and pies, and polygon outlines. 1 at start and after
// resetGraphicsForTesting; 1 takes each shape's one-pixel path.
void setLineWidth(int handle, int width);
int getLineWidth(int handle);

// The line of rasterizeLine drawn with the round pen of the current line
// width: the pen is set down on every pixel rasterizeLine would colour for
// the same points, clipped to width x height. Width 1 gives exactly
// rasterizeLine's pixels (drawLine keeps rasterizeLine for it, as it is faster).
void rasterizeWideLine(std::uint32_t* pixels, int stride, int width, int height, int x0, int y0, int x1, int y1,
                       std::uint32_t pixel);

// --- Window state ----------------------------------------------------------

void setVisible(int handle, bool flag);
bool isVisible(int handle);
// The caption is shown as windowTextToUtf8 reads it (UTF-8 when valid, else
// Latin-1); getWindowTitle gives back the bytes as set.
void setWindowTitle(int handle, std::string title);
std::string getWindowTitle(int handle);
double getWidth(int handle);
double getHeight(int handle);

// Always raises "Not yet implemented". The painter stays the caller's: the
// platform never calls one, so it keeps none.
void setRepaintFunction(int handle, GPainter* painter);

// The most recently constructed GWindow (never cleared). Mouse events carry
// it, so the graphics thread reads it too.
void setCurrentWindow(GWindow* window);
GWindow* currentWindow();

// --- Timers (GWindow::startTimer) ------------------------------------------

// Starts a repeating timer of periodMs (>= 1) milliseconds through the
// backend of the open window; returns its id, one more than the last id
// given in this process (the first is 1).
int startTimer(int periodMs);
// Stops it and removes its queued tick, so none is taken after this call.
// Ids not running are ignored.
void stopTimer(int timerId);
// Stops every timer (the window closes).
void stopAllTimers();

// --- Single pixels (GWindow::getPixel, setPixel) --------------------------

// The colour of the image's pixel (x, y), rounded half up, as 0xRRGGBB; -1
// when that lies outside the image, a coordinate is not finite, or there is
// no image.
int pixelAt(int handle, double x, double y);
// Sets the pixel (x, y), rounded half up, to the current colour and marks it
// changed; nothing where pixelAt would give -1.
void setPixel(int handle, double x, double y);

// --- Key and mouse state (any thread; inputstate.h writes it) ---------------

// Whether the key with this code (GKeyEvent::getKey's codes) is held down, as
// the window saw its press and release; false for any other number.
bool isKeyDown(int keyCode);
// The last pointer position over the drawing area; -1 and -1 before the
// pointer has been over it.
double mouseX();
double mouseY();
// Whether any mouse button is held down over the window.
bool isMouseButtonDown();

// Text, fonts, the state stack and pictures live in pctext.h and
// pcpictures.h; the menu commands in menus.h and the click rule in mouse.h.

}  // namespace pcgraphics

#endif
