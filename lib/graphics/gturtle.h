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
/// Conventions: positions are window pixels (origin top left, y downwards) and
/// are kept as double, so many small steps add up without drift (360 steps of
/// forward(1) and left(1) come back to the start); headings are degrees
/// counterclockwise on the screen from the positive x axis, as every angle of
/// the window (0 east, 90 up, 180 west, 270 down), and left turns to the
/// turtle's own left as seen on the screen.
#ifndef VELLO_GRAPHICS_GTURTLE_H
#define VELLO_GRAPHICS_GTURTLE_H

#include <string>

#include "graphics/gtypes.h"
#include "graphics/gwindow.h"

/// A turtle on a window. Invariants: the heading lies in [0, 360); the
/// position may lie outside the window (lines there are clipped). The turtle
/// keeps a reference to its window, which must outlive it; several turtles
/// may share one window. Its lines are the window's drawLine in the
/// window's line width, so they have exactly the pixels of the same lines
/// drawn by hand. A function given NaN or an infinity raises an error with
/// its name and leaves the turtle as it was.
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

    // --- Where it is --------------------------------------------------------

    /// The position in window pixels, unrounded.
    double getX() const;
    /// The position in window pixels, unrounded.
    double getY() const;
    /// The heading in degrees, in [0, 360).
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

    /// Animates the turtle: with `milliseconds` above 0, each move (forward,
    /// back, goTo, home) shows the window at once and then waits that long,
    /// so the drawing grows as one watches; 0 (the start) draws at full
    /// speed, shown as the window always is (within about 50 ms). The time is
    /// rounded to whole milliseconds. Outside 0 to 10000, or NaN, raises
    /// "setSpeed: the pause must be from 0 to 10000 milliseconds".
    void setSpeed(double milliseconds);

private:
    void moveTo(const char* operation, double x, double y);

    GWindow& window;
    double x;
    double y;
    double heading;
    bool down = true;
    std::string color;
    int pauseMs = 0;
};

#endif
