/// \file
/// gwindow.h: GWindow, the one graphics window of a program, and the free
/// functions pause and repaintCurrentWindow. Portable: no toolkit header.
///
/// Everything is drawn into an offscreen image of the window's size and shown
/// on the screen by the graphics thread within about 50 ms; repaint and pause
/// show it at once and wait until it is on the screen.
///
/// Conventions of every call:
///   - coordinates and sizes are pixels, origin top-left, y downwards, passed as
///     double and rounded half up (floor(v + 0.5)), each value on its own;
///   - angles are degrees counterclockwise on the screen from the positive x axis;
///   - colours are text (see gcolor.h), fonts "family-style-size" ("Arial-12"),
///     pictures are file names;
///   - texts for the window (drawString, getStringWidth, setWindowTitle, and the
///     message boxes of messagebox.h) are read as UTF-8 when they are valid
///     UTF-8, as a UTF-8 source file's literals are, and otherwise as Latin-1
///     bytes, so a single byte from getKey() (252 for ü) shows as its letter.
/// All calls belong on the thread that made the window (the main thread).
///
/// What the user does in the window (mouse, keys, a request to close) and the
/// ticks of timers arrive as events: see gevents.h; getElapsedTime and
/// getFrameTime (below) are its clock. An animation or a game:
/// \code
///     int timer = window.startTimer(16);
///     GEvent e;
///     while (true) {
///         waitForEvent(e);               // sleeps until the next tick or key
///         if (e.getEventClass() == TIMER_EVENT) { window.clear(); /* draw */ window.repaint(); }
///         if (e.getEventClass() == WINDOW_EVENT) break;   // WINDOW_CLOSING
///     }
/// \endcode
#ifndef VELLO_GRAPHICS_GWINDOW_H
#define VELLO_GRAPHICS_GWINDOW_H

#include <string>

#include "collections/vector.h"
#include "graphics/gtypes.h"

/// A plain repaint function of one pointer-sized argument.
typedef void (*RepaintFunction)(void* argument);

/// Wraps a repaint function for setRepaintFunction; nothing ever calls it.
class GPainter {
public:
    /// Keeps fn for paint.
    explicit GPainter(RepaintFunction fn);
    /// Ends a painter of a derived type.
    virtual ~GPainter() = default;

    /// Calls fn(argument).
    virtual void paint(void* argument);

private:
    RepaintFunction fn;
};

/// The graphics window. Only one may be constructed in a program, even after
/// the first has been closed: a second construction raises an error.
/// After close every drawing call has no effect; queries answer the stored values.
class GWindow {
public:
    // --- Construction and window control --------------------------------

    /// A visible 500 x 300 window.
    GWindow();
    /// A 500 x 300 window, shown or hidden.
    explicit GWindow(bool visible);
    /// A visible window of the given size (rounded half up).
    GWindow(double width, double height);
    /// A window of the given size (rounded half up), shown or hidden.
    GWindow(double width, double height, bool visible);

    /// Closes the window.
    ~GWindow();

    /// Closes the window and stops the graphics thread; a second close does nothing.
    void close();
    /// True from construction until close.
    bool isOpen();

    /// Fills the whole image with the window background (white); colour and font stay.
    void clear();

    /// Brings every changed area to the screen; returns when it is shown.
    void repaint();

    /// Shows or hides the window; drawing goes on into the image while hidden.
    /// No click or key reaches a hidden window: while it is hidden and no
    /// timer runs, a wait that finds no event queued raises "<wait>: No event
    /// can come, because the graphics window is hidden" (see gevents.h).
    void setVisible(bool flag);
    /// The last flag given to setVisible.
    bool isVisible();

    /// The image width in pixels.
    double getWidth();
    /// The image height in pixels.
    double getHeight();

    /// Sets the caption of the window: UTF-8 when valid, else Latin-1 (see
    /// above); getWindowTitle gives back the bytes as set.
    void setWindowTitle(std::string title);
    /// The caption; "Graphics Window" until set.
    std::string getWindowTitle();

    // --- Shapes (current colour and line width, see setLineWidth) -------

    /// Draws the line from (x0, y0) to (x1, y1), without its final pixel.
    void drawLine(double x0, double y0, double x1, double y1);
    /// Draws the line from p0 to p1, without its final pixel.
    void drawLine(const GPoint& p0, const GPoint& p1);

    /// Draws the line from (x0, y0) of length r in direction theta; returns its
    /// end point (x0 + r cos theta, y0 - r sin theta) before rounding.
    GPoint drawPolarLine(double x0, double y0, double r, double theta);
    /// Draws the line from p0 of length r in direction theta; returns its end
    /// point before rounding.
    GPoint drawPolarLine(const GPoint& p0, double r, double theta);

    /// Draws a frame along the inside of the rectangle (one pixel wide at
    /// line width 1); negative sizes extend left/up.
    void drawRect(double x, double y, double width, double height);
    /// Draws a frame along the inside of bounds, as drawRect above.
    void drawRect(const GRectangle& bounds);
    /// Fills the rectangle: a width w covers w columns.
    void fillRect(double x, double y, double width, double height);
    /// Fills the rectangle bounds.
    void fillRect(const GRectangle& bounds);

    /// Outlines the ellipse inscribed in the rectangle.
    void drawOval(double x, double y, double width, double height);
    /// Outlines the ellipse inscribed in bounds.
    void drawOval(const GRectangle& bounds);
    /// Fills the ellipse inscribed in the rectangle.
    void fillOval(double x, double y, double width, double height);
    /// Fills the ellipse inscribed in bounds.
    void fillOval(const GRectangle& bounds);

    /// Draws the arc of the inscribed ellipse from the ray at `start` degrees
    /// counterclockwise to the ray at start + sweep (a negative sweep does not
    /// reverse the direction).
    void drawArc(double x, double y, double width, double height, double start, double sweep);
    /// Draws the arc of the ellipse inscribed in bounds, as drawArc above.
    void drawArc(const GRectangle& bounds, double start, double sweep);
    /// Fills the pie slice of the arc that drawArc with the same arguments draws.
    void fillArc(double x, double y, double width, double height, double start, double sweep);
    /// Fills the pie slice of the ellipse inscribed in bounds, as fillArc above.
    void fillArc(const GRectangle& bounds, double start, double sweep);

    /// Outlines the closed polygon through the vertices; an empty list draws nothing.
    void drawPolygon(const Vector<GPoint>& polygon);
    /// Outlines the polygon; the offset is accepted and not applied (vertices
    /// are drawn at their own coordinates).
    void drawPolygon(const Vector<GPoint>& polygon, const GPoint& offset);
    /// Outlines the polygon; dx and dy are accepted and not applied.
    void drawPolygon(const Vector<GPoint>& polygon, double dx, double dy);
    /// Fills the closed polygon through the vertices by the even-odd rule; an
    /// empty list draws nothing.
    void fillPolygon(const Vector<GPoint>& polygon);
    /// Fills the polygon; the offset is accepted and not applied.
    void fillPolygon(const Vector<GPoint>& polygon, const GPoint& offset);
    /// Fills the polygon; dx and dy are accepted and not applied.
    void fillPolygon(const Vector<GPoint>& polygon, double dx, double dy);

    // --- Circles and line width ------------------------------------------

    /// Outlines the circle of radius r around (cx, cy): exactly drawOval of
    /// (cx - r, cy - r, 2r, 2r), so a radius below 0.25 draws nothing. A
    /// negative radius is no error: the rectangle is mirrored as drawOval
    /// mirrors a negative size, which draws the circle of radius |r| (for a
    /// fractional radius, rounding may shift it by a pixel).
    void drawCircle(double cx, double cy, double r);
    /// Outlines the circle of radius r around centre, as drawCircle above.
    void drawCircle(const GPoint& centre, double r);
    /// Fills the circle of radius r around (cx, cy): exactly fillOval of
    /// (cx - r, cy - r, 2r, 2r), with drawCircle's rules for small and
    /// negative radii.
    void fillCircle(double cx, double cy, double r);
    /// Fills the circle of radius r around centre, as fillCircle above.
    void fillCircle(const GPoint& centre, double r);

    /// Sets the width in pixels (rounded half up) of lines and outlines:
    /// drawLine and drawPolarLine, drawRect, the outlines of drawOval, fillOval,
    /// drawArc, fillArc, drawPolygon and fillPolygon (circles too); text, fills
    /// and pictures do not change. Width 1, the default, draws exactly the
    /// one-pixel shapes. A wider line is centred on the one-pixel line: a round
    /// pen of that diameter is set down on each of its pixels, which gives round
    /// ends and joins (a horizontal line of width 3 covers the row of the
    /// one-pixel line and the rows above and below it; an even width puts its
    /// extra row or column below or to the right). A frame keeps square corners;
    /// ovals and arcs are stroked with round ends. A width below 1, above 10000
    /// or not a number raises "setLineWidth: width must be from 1 to 10000
    /// pixels" and leaves the width unchanged.
    void setLineWidth(double width);
    /// The current line width in whole pixels; 1 until set.
    double getLineWidth();

    // --- Text (current font and colour) ---------------------------------

    /// Draws str with the left end of its baseline at (x, y). str is UTF-8
    /// when valid, else Latin-1 (see above).
    void drawString(std::string str, double x, double y);
    /// Draws str with the left end of its baseline at pt.
    void drawString(std::string str, const GPoint& pt);
    /// The width of str in pixels in the current font, read as drawString reads it.
    double getStringWidth(std::string str);

    /// Selects the font of later text: "family-style-size" such as "Arial-12" or
    /// "Times-Bold-18".
    ///
    /// - family: "Arial", "Helvetica", "Times New Roman", "Times", "Courier New"
    ///   or "Courier" (drawn with the Liberation faces, which measure the same
    ///   on every machine); "Serif", "SansSerif", "Monospaced", "System",
    ///   "Dialog" and "DialogInput", which stand for one of those; or any other
    ///   family installed on the machine ("DejaVu Sans").
    /// - style: "Plain", "Bold", "Italic" or "BoldItalic", in any case;
    ///   "Arial-14" is plain, and "Arial" alone keeps the current style and size.
    /// - size: whole pixels, 1 to 2000; a size outside that keeps the current font.
    ///
    /// A bad name raises an error, which ends the program ("Error: ..." and the
    /// "Error!" box) unless the program catches it as an ErrorException:
    /// "setFont: No font named Nonesuch-12" for a family the machine does not
    /// have, "Illegal style: Heavy" for "Arial-Heavy-12", "stringToInteger:
    /// Illegal integer format (x)" for "Arial-Bold-x".
    void setFont(std::string font);
    /// The current font's key, e.g. "Arial-12".
    std::string getFont();
    /// The current font's height above the baseline, in pixels.
    double getFontAscent();
    /// The current font's depth below the baseline, in pixels.
    double getFontDescent();
    /// The distance between two lines of the current font, in pixels.
    double getFontHeight();

    /// Pushes the current font and colour.
    void saveGraphicsState();
    /// Pops the font and colour saved last ("pop: Attempting to pop an empty
    /// stack" when nothing was saved).
    void restoreGraphicsState();

    // --- Pictures --------------------------------------------------------

    /// Draws a picture file at its natural size with its top-left corner at (x, y).
    /// The file is looked up under its name, then under images/. Raster files
    /// only: PNG, JPEG, GIF, BMP, ICO, TIFF or PNM, told by their content; any
    /// other file (SVG, XPM, ...) is "could not be loaded.".
    void drawImage(std::string name, double x, double y);
    /// Draws a picture file at its natural size with its top-left corner at pt.
    void drawImage(std::string name, const GPoint& pt);
    /// Draws a picture file scaled into the rectangle.
    void drawImage(std::string name, double x, double y, double width, double height);
    /// Draws a picture file scaled into bounds.
    void drawImage(std::string name, const GRectangle& bounds);
    /// (0, 0, natural width, natural height) of the picture, loading it if needed.
    GRectangle getImageBounds(std::string name);

    /// Saves the image as it is now (what the window shows once repainted) to
    /// a file: a PNG when the name ends in ".png" (any case), otherwise a
    /// 24-bit BMP exactly as the File menu's Save picture... writes it (no
    /// extension is added). The file is written beside the target and renamed
    /// over it only when complete, so a failure never destroys an existing
    /// file. A failure raises "saveImage: cannot write " + filename + ": " and
    /// the reason, e.g. "No space left on device", "Permission denied", "not a
    /// regular file" (a folder, pipe or device is never written to) or "the
    /// window has no image" (after close).
    void saveImage(std::string filename);

    // --- Colour ------------------------------------------------------------

    /// Sets the colour of later shapes and text.
    ///
    /// A colour is one of thirteen names, matched without regard to case, blanks
    /// and underscores ("dark gray", "DARK_GRAY" and "darkgray" are one name):
    /// "black", "dark gray", "gray", "light gray", "white", "red", "yellow",
    /// "green", "cyan", "blue", "magenta", "orange", "pink"; or "#RRGGBB", red,
    /// green and blue as two hexadecimal digits each ("#FF8800" is an orange).
    /// A shorter "#" form is the same number with zeros in front: "#fa0" is
    /// "#000FA0", a dark blue, not the "#FFAA00" that CSS reads. "" draws white.
    ///
    /// A bad colour raises an error, which ends the program unless caught:
    /// "setColor: Undefined color - purple" for an unknown name, "setColor:
    /// Illegal color - #12G" for a "#" form that is not one hexadecimal number.
    void setColor(std::string color);
    /// "#RRGGBB" of the current colour, or "" after setColor("").
    std::string getColor();

    /// The colour of one pixel of the image (what the window shows once
    /// repainted) as a number 0xRRGGBB, the form colorNameToRGB gives:
    /// getPixel(x, y) == colorNameToRGB("Red") for a red pixel. x and y are
    /// rounded half up like every coordinate; the image is getWidth() x
    /// getHeight() pixels from (0, 0). Outside it (or for NaN or an infinity)
    /// raises "getPixel: (x, y) is outside the window" with x and y written as
    /// given, in the shortest form that reads back as the same double
    /// ("getPixel: (400, 12.5) is outside the window", "(-0.75, 3)", "(nan,
    /// 0)"); after close, "getPixel: the window is closed".
    int getPixel(double x, double y);
    /// Sets one pixel (x, y), rounded half up, to the current colour; it
    /// reaches the screen as drawing does. Outside the image (or for NaN or
    /// an infinity) nothing happens, as drawing clips; after close, nothing.
    void setPixel(double x, double y);

    // --- Timers ----------------------------------------------------------------

    /// Starts a repeating timer and returns its id (1, 2, ...). Every period
    /// (milliseconds, rounded half up) a GTimerEvent of type TIMER_TICKED with
    /// that id is queued, to be taken with waitForEvent or getNextEvent like
    /// every other event. Ticks keep to the schedule of the start (no
    /// drift); a tick is left out while the previous one of the same timer is
    /// still queued, so a slow program gets the next tick, never a burst.
    /// Several timers may run at once. Errors: "startTimer: period must be at
    /// least 1 millisecond", "startTimer: the window is closed".
    int startTimer(double milliseconds);
    /// Stops the timer; a tick of it still queued is removed, so none is taken
    /// after this call. An id that is not running does nothing. close stops
    /// every timer.
    void stopTimer(int timerId);

    // --- Key and mouse state ---------------------------------------------------
    // For games that poll in a loop (draw, pause(16), ask again) instead of
    // waiting for events. The state is what the window saw, whether or not
    // its events were taken from the queue; any thread may ask.

    /// Whether the key is held down now: true from its press to its release.
    /// `key` is a code as GKeyEvent::getKey gives it: the character its press
    /// typed ('a'; 'A' for Shift+A, which stays 'A' until that key is let go)
    /// or a *_KEY constant of gevents.h (LEFT_ARROW_KEY, ESCAPE_KEY, ...).
    /// When the window loses the keyboard focus every key counts as let go,
    /// as the KEY_RELEASED events then say. Any other number, or a closed
    /// window, gives false.
    bool isKeyDown(int key);
    /// The x of the last position of the pointer over the drawing area, in its
    /// pixels (the menu bar and the world outside do not count; a drag that
    /// leaves the window keeps the last position inside). -1 before the pointer
    /// has been over the drawing area of this window.
    double getMouseX();
    /// The y of the last position of the pointer over the drawing area, as
    /// getMouseX; -1 before the pointer has been over it.
    double getMouseY();
    /// Whether a mouse button (left, middle or right) is held down now, pressed
    /// over the drawing area; false after close.
    bool isMouseButtonDown();

    // --- Repaint function ---------------------------------------------------

    /// Always raises "Not yet implemented".
    void setRepaintFunction(RepaintFunction fn);

private:
    void open(double width, double height, bool visible);

    /// What the platform returned for this window; 0 once closed.
    int windowHandle;
};

/// Shows every changed area like repaint, then sleeps for the given
/// milliseconds (truncated; a negative time does not sleep).
void pause(double milliseconds);

/// Repaints the most recently constructed window, if there is one.
void repaintCurrentWindow();

// --- Frame clock --------------------------------------------------------------
// For animations that move by time rather than by frame: a loop that adds
// speed * getFrameTime() / 1000 to a position moves `speed` pixels a second,
// however fast or slow each frame is drawn (a debug build, a busy machine).

/// Milliseconds since the program started, with fractions, from a clock that
/// only goes forward (setting the time of day does not move it).
double getElapsedTime();

/// How long the last frame took: the milliseconds between the last two times
/// a picture was shown by GWindow::repaint or pause (each one ends a frame).
/// 0 until two pictures have been shown.
double getFrameTime();

#endif
