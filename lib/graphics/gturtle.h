/// \file
/// gturtle.h: GTurtle, turtle graphics on a GWindow: a pen that walks and
/// turns, drawing the window's own lines. Portable: no toolkit header.
///
/// \code
///     GWindow gw(400, 400);
///     GTurtle t(gw);                 // at the centre, facing up, pen down
///     for (int i = 0; i < 4; i++) {
///         t.forward(100);
///         t.right(90);
///     }
/// \endcode
///
/// A turtle starts at the centre of the window, facing up (heading 90), with
/// its pen down.
///
/// Conventions: positions are window pixels with the origin at the top left
/// corner, and y grows downwards (forward(10) facing up makes y 10 smaller);
/// they are kept as double, so many small steps add up without drift (360
/// steps of forward(1) and left(1) come back to the start). Headings are
/// degrees counterclockwise on the screen from the positive x axis, as every
/// angle of the window (0 east, 90 up, 180 west, 270 down), and left turns to
/// the turtle's own left as seen on the screen.
///
/// \code
///     t.setColor("red");
///     t.beginFill();
///     t.circle(50);          // a red disc to the turtle's left
///     t.endFill();
///     t.setPenWidth(3);
///     t.write("Hello");      // text at the turtle, in its colour
///     t.showTurtle();        // a small arrow shows where it is and faces
/// \endcode
#ifndef VELLO_GRAPHICS_GTURTLE_H
#define VELLO_GRAPHICS_GTURTLE_H

#include <string>

#include "collections/vector.h"
#include "graphics/gtypes.h"
#include "graphics/gwindow.h"

/// A turtle on a window. Invariants: the heading lies in [0, 360); the
/// position may lie outside the window (lines there are clipped). The turtle
/// keeps a reference to its window, which must outlive it; several turtles
/// may share one window. Its lines are the window's drawLine in the
/// window's line width (or the turtle's own, once setPenWidth gave it one),
/// so they have exactly the pixels of the same lines drawn by hand. A
/// function given NaN or an infinity raises an error with its name and
/// leaves the turtle as it was.
class GTurtle {
public:
    /// A turtle at the centre of the window's drawing area (width / 2,
    /// height / 2), facing up (heading 90), pen down, drawing in the colour
    /// the window has now, without animation.
    explicit GTurtle(GWindow& gw);

    // --- Moving -------------------------------------------------------------

    /// Walks `distance` pixels along the heading (a negative distance walks
    /// backwards), drawing a line when the pen is down.
    void forward(double distance);
    /// Walks `distance` pixels against the heading: forward(-distance).
    void back(double distance);
    /// Walks straight to (x, y), drawing a line when the pen is down; the
    /// heading stays.
    void goTo(double x, double y);
    /// Walks back to the centre, drawing a line when the pen is down, and
    /// faces up again (heading 90); pen and colour stay.
    void home();

    // --- Turning ------------------------------------------------------------

    /// Turns counterclockwise on the screen, to the turtle's left, by `degrees`.
    void left(double degrees);
    /// Turns clockwise on the screen, to the turtle's right, by `degrees`.
    void right(double degrees);
    /// Faces `degrees` (0 east, 90 up), brought into [0, 360).
    void setHeading(double degrees);

    // --- Circles ------------------------------------------------------------

    /// Walks a circle of `radius` pixels whose centre lies `radius` pixels to
    /// the turtle's left, turning left as it goes (a negative radius puts the
    /// centre on the right and turns right), drawing when the pen is down.
    /// `extent` is how many degrees of the circle to walk (360, the whole
    /// circle, when left out; a negative extent walks the arc backwards); the
    /// heading turns by the extent, and a whole circle ends exactly where it
    /// began. The circle is walked as short straight steps, more of them for
    /// a bigger circle (up to 60 for a whole one), each one a move that
    /// setSpeed paces. An extent beyond 36000 degrees either way raises
    /// "circle: the extent must be from -36000 to 36000 degrees".
    void circle(double radius, double extent = 360);

    // --- Filling ------------------------------------------------------------

    /// Starts a shape to fill: from here on, every place the turtle walks to
    /// (with the pen up or down) is a corner of it. A second beginFill starts
    /// the shape again from where the turtle stands.
    void beginFill();
    /// Fills the shape walked since beginFill in the turtle's colour (the
    /// window's fillPolygon: the even-odd rule, closed back to the first
    /// corner) and ends it. Without a beginFill before, or with fewer than
    /// three corners, nothing is drawn.
    void endFill();
    /// True between beginFill and endFill.
    bool isFilling() const;

    // --- Where it is --------------------------------------------------------

    /// The position in window pixels, unrounded.
    double getX() const;
    /// The position in window pixels, unrounded.
    double getY() const;
    /// The heading in degrees, in [0, 360); a heading of 0 is never -0.
    double getHeading() const;

    // --- The pen ------------------------------------------------------------

    /// Lifts the pen: later moves draw nothing.
    void penUp();
    /// Puts the pen down: later moves draw.
    void penDown();
    /// True while the pen is down (as it starts).
    bool isPenDown() const;

    /// Sets the turtle's own colour (a colour name or "#RRGGBB", as the
    /// window's setColor takes). The turtle draws each line in it and then
    /// gives the window its own colour back, so the window's colour and the
    /// turtle's never disturb each other. A bad colour raises the window's
    /// error ("setColor: Undefined color - ...") and keeps the old colour.
    void setColor(std::string color);
    /// The turtle's colour as "#RRGGBB" ("" for the colour "").
    std::string getColor() const;

    /// Gives the turtle its own pen width in pixels (rounded half up) for its
    /// lines and fills, as setColor gives it its own colour: the window's line
    /// width is set for each line and given back after it. Until this is
    /// called, the turtle draws in whatever line width the window has. A
    /// width below 1, above 10000 or not a number raises "setPenWidth: width
    /// must be from 1 to 10000 pixels" and keeps the old width.
    void setPenWidth(double width);
    /// The width the next line is drawn in: the turtle's own, or the
    /// window's line width while it has none of its own.
    double getPenWidth() const;

    // --- Text ---------------------------------------------------------------

    /// Writes text in the turtle's colour and the window's font, with the
    /// left end of its baseline where the turtle stands (drawString); the
    /// turtle does not move.
    void write(std::string text);

    // --- Showing the turtle -------------------------------------------------

    /// Shows the turtle as a small filled arrow in its colour, its tip where
    /// the turtle stands, pointing along the heading; it follows every move
    /// and turn. The arrow is drawn into the window's picture (it shows in
    /// getPixel and saveImage) and moving it puts back the pixels it covered,
    /// except where something else has been drawn over it since. A turtle
    /// starts hidden.
    void showTurtle();
    /// Takes the arrow away again, restoring what it covered.
    void hideTurtle();
    /// True while the arrow is shown.
    bool isTurtleVisible() const;

    /// Animates the turtle: with `milliseconds` above 0, each move (forward,
    /// back, goTo, home, each step of circle, endFill and write) shows the
    /// window at once and then waits that long,
    /// so the drawing grows as one watches; 0 (the start) draws at full
    /// speed, shown as the window always is (within about 50 ms). The time is
    /// rounded to whole milliseconds. Outside 0 to 10000, or NaN, raises
    /// "setSpeed: the pause must be from 0 to 10000 milliseconds".
    void setSpeed(double milliseconds);

private:
    /// A pixel the arrow painted: where, what was there, and the arrow's colour.
    struct CoveredPixel {
        int x = 0, y = 0, under = 0, arrow = 0;
    };

    void moveTo(const char* operation, double x, double y);
    void turnTo(double heading);
    void paceStep();
    void drawArrow();
    void eraseArrow();
    template <typename Draw>
    void drawInOwnPen(int width, Draw draw);

    GWindow& window;
    double x;
    double y;
    double heading;
    bool down = true;
    std::string color;
    int pauseMs = 0;
    /// 0 while the turtle draws in the window's line width.
    int penWidth = 0;
    bool filling = false;
    Vector<GPoint> fillCorners;
    bool arrowShown = false;
    Vector<CoveredPixel> covered;
};

#endif
