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
/// ticks of timers arrive as events: see gevents.h. An animation or a game:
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

    /// Fills the whole image with the window background (white); colour and font stay.
    void clear();

    /// Brings every changed area to the screen; returns when it is shown.
    void repaint();

    /// Shows or hides the window; drawing goes on into the image while hidden.
    void setVisible(bool flag);
    /// The last flag given to setVisible.
    bool isVisible();

    ///@{
    /// The image size in pixels.
    double getWidth();
    double getHeight();
    ///@}

    ///@{
    /// The caption; "Graphics Window" until set. UTF-8 when valid, else
    /// Latin-1 (see above); getWindowTitle gives back the bytes as set.
    void setWindowTitle(std::string title);
    std::string getWindowTitle();
    ///@}

    // --- Shapes (current colour, one-pixel pen) -------------------------

    ///@{
    /// A line without its final pixel.
    void drawLine(double x0, double y0, double x1, double y1);
    void drawLine(const GPoint& p0, const GPoint& p1);
    ///@}

    ///@{
    /// The line from (x0, y0) of length r in direction theta; returns its end
    /// point (x0 + r cos theta, y0 - r sin theta) before rounding.
    GPoint drawPolarLine(double x0, double y0, double r, double theta);
    GPoint drawPolarLine(const GPoint& p0, double r, double theta);
    ///@}

    ///@{
    /// A one-pixel frame along the inside of the rectangle; negative sizes extend left/up.
    void drawRect(double x, double y, double width, double height);
    void drawRect(const GRectangle& bounds);
    ///@}
    ///@{
    /// The filled rectangle: a width w covers w columns.
    void fillRect(double x, double y, double width, double height);
    void fillRect(const GRectangle& bounds);
    ///@}

    ///@{
    /// The ellipse inscribed in the rectangle, outlined or filled.
    void drawOval(double x, double y, double width, double height);
    void drawOval(const GRectangle& bounds);
    void fillOval(double x, double y, double width, double height);
    void fillOval(const GRectangle& bounds);
    ///@}

    ///@{
    /// The arc of the inscribed ellipse from the ray at `start` degrees
    /// counterclockwise to the ray at start + sweep (a negative sweep does not
    /// reverse the direction); fillArc fills the pie slice.
    void drawArc(double x, double y, double width, double height, double start, double sweep);
    void drawArc(const GRectangle& bounds, double start, double sweep);
    void fillArc(double x, double y, double width, double height, double start, double sweep);
    void fillArc(const GRectangle& bounds, double start, double sweep);
    ///@}

    ///@{
    /// The closed polygon through the vertices (filled by the even-odd rule).
    /// An empty list draws nothing. The offset is accepted and not applied:
    /// vertices are drawn at their own coordinates.
    void drawPolygon(const Vector<GPoint>& polygon);
    void drawPolygon(const Vector<GPoint>& polygon, const GPoint& offset);
    void drawPolygon(const Vector<GPoint>& polygon, double dx, double dy);
    void fillPolygon(const Vector<GPoint>& polygon);
    void fillPolygon(const Vector<GPoint>& polygon, const GPoint& offset);
    void fillPolygon(const Vector<GPoint>& polygon, double dx, double dy);
    ///@}

    // --- Text (current font and colour) ---------------------------------

    ///@{
    /// Draws str with the left end of its baseline at (x, y). str is UTF-8
    /// when valid, else Latin-1 (see above).
    void drawString(std::string str, double x, double y);
    void drawString(std::string str, const GPoint& pt);
    ///@}
    /// The width of str in pixels in the current font, read as drawString reads it.
    double getStringWidth(std::string str);

    /// Selects a font such as "Arial-12" or "Times-Bold-18"; errors for a bad
    /// style, size or unknown family leave the current font unchanged.
    void setFont(std::string font);
    /// The current font's key, e.g. "Arial-12".
    std::string getFont();
    ///@{
    /// Metrics of the current font in pixels.
    double getFontAscent();
    double getFontDescent();
    double getFontHeight();
    ///@}

    ///@{
    /// Pushes the current font and colour; restoreGraphicsState pops them
    /// ("pop: Attempting to pop an empty stack" when nothing was saved).
    void saveGraphicsState();
    void restoreGraphicsState();
    ///@}

    // --- Pictures --------------------------------------------------------

    ///@{
    /// Draws a picture file (looked up under its name, then under images/) at
    /// its natural size with its top-left corner at (x, y), or scaled into a rectangle.
    /// Raster files only: PNG, JPEG, GIF, BMP, ICO, TIFF or PNM, told by their
    /// content; any other file (SVG, XPM, ...) is "could not be loaded.".
    void drawImage(std::string name, double x, double y);
    void drawImage(std::string name, const GPoint& pt);
    void drawImage(std::string name, double x, double y, double width, double height);
    void drawImage(std::string name, const GRectangle& bounds);
    ///@}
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

    /// Sets the colour of later shapes and text (see gcolor.h; "" draws white).
    /// A bad colour text raises its error and leaves the colour unchanged.
    void setColor(std::string color);
    /// "#RRGGBB" of the current colour, or "" after setColor("").
    std::string getColor();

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

#endif
