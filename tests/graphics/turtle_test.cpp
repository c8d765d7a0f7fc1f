// GTurtle on the headless image: its lines are the window's drawLine (pixels
// compared with the same lines drawn by hand), headings and positions after
// moves and turns, the pen, its own colour, and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gturtle.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "support/errorof.h"
#include "support/headless_window.h"

namespace {

// Checks a turtle by drawing a path twice on the same 200 by 160 window, once with the turtle and
// once with the window's own line calls, and comparing all pixels. A turtle starts at the centre,
// so the literal (100, 80) in the hand-drawn versions is W / 2, H / 2. Position and heading are
// checked inside the drawing lambda, while its local turtle still exists.
class TurtleTest : public HeadlessWindowTest<200, 160> {
protected:
    // The image `draw` makes on a white window.
    std::vector<int> imageOf(const std::function<void()>& draw) {
        // Without this, the second picture of a test would still hold the lines of the first, and
        // a missing line could go unnoticed.
        window->clear();
        draw();
        return image();
    }

    // Counts on the image as it is now, so after two imageOf calls it describes only the second
    // picture.
    int paintedCount() {
        int n = 0;
        for (int px : image()) n += px != WHITE;
        return n;
    }
};

TEST_F(TurtleTest, StartsAtTheCentreFacingUpWithThePenDown) {
    GTurtle t(*window);
    EXPECT_EQ(t.getX(), W / 2.0);
    EXPECT_EQ(t.getY(), H / 2.0);
    EXPECT_EQ(t.getHeading(), 90);
    EXPECT_TRUE(t.isPenDown());
    EXPECT_EQ(t.getColor(), "#000000");
    t.forward(30);
    EXPECT_EQ(t.getX(), 100);
    // y grows downwards, so 30 pixels up from 80 is 50.
    EXPECT_EQ(t.getY(), 50);
}

TEST_F(TurtleTest, SquareIsTheSameLinesDrawnByHand) {
    std::vector<int> byTurtle = imageOf([&] {
        GTurtle t(*window);
        // The headings run 90, 0, 270, 180 and back to 90, so the corners are (100, 30), (150,
        // 30), (150, 80) and the start again.
        for (int i = 0; i < 4; i++) {
            t.forward(50);
            t.right(90);
        }
        EXPECT_EQ(t.getX(), 100);
        EXPECT_EQ(t.getY(), 80);
        EXPECT_EQ(t.getHeading(), 90);
    });
    std::vector<int> byHand = imageOf([&] {
        window->drawLine(100, 80, 100, 30);
        window->drawLine(100, 30, 150, 30);
        window->drawLine(150, 30, 150, 80);
        window->drawLine(150, 80, 100, 80);
    });
    EXPECT_EQ(byTurtle, byHand);
    // Each side paints its first pixel but not its last, which the next side starts with: 4 x 50 =
    // 200.
    EXPECT_EQ(paintedCount(), 200);
}

TEST_F(TurtleTest, StarIsTheSamePolarLinesDrawnByHand) {
    std::vector<int> byTurtle = imageOf([&] {
        GTurtle t(*window);
        // The move to the first corner must leave no line from the centre, since the hand-drawn
        // star has none.
        t.penUp();
        t.goTo(60, 70);
        t.penDown();
        for (int i = 0; i < 5; i++) {
            t.forward(80);
            t.right(144);
        }
    });
    // The headings the turtle passes through, each brought into [0, 360).
    std::vector<int> byHand = imageOf([&] {
        GPoint p(60, 70);
        // drawPolarLine returns the end of its line, which is where the next one starts. Each
        // heading is 144 less than the one before: 90 - 144 = -54, which is 306.
        for (double heading : {90.0, 306.0, 162.0, 18.0, 234.0}) p = window->drawPolarLine(p, 80, heading);
    });
    EXPECT_EQ(byTurtle, byHand);
    // Two blank images would be equal too, so this makes sure that a star was drawn.
    EXPECT_GT(paintedCount(), 300);
}

TEST_F(TurtleTest, TurnsKeepTheHeadingInRange) {
    // Each case starts from a new turtle's 90: right(100) gives -10, so 350, and left(765) gives
    // 855, less 720 is 135. For -1e-18, adding 360 rounds to exactly 360, which lies outside the
    // range and has to become 0.
    struct Case {
        std::function<void(GTurtle&)> turn;
        double heading;
    } cases[] = {
        {[](GTurtle& t) { t.left(90); }, 180},
        {[](GTurtle& t) { t.right(90); }, 0},
        {[](GTurtle& t) { t.right(100); }, 350},
        {[](GTurtle& t) { t.left(-100); }, 350},
        {[](GTurtle& t) { t.left(720 + 45); }, 135},
        {[](GTurtle& t) { t.right(1e20); }, 170},  // 1e20 is 280 more than a multiple of 360
        {[](GTurtle& t) { t.setHeading(-90); }, 270},
        {[](GTurtle& t) { t.setHeading(360); }, 0},
        {[](GTurtle& t) { t.setHeading(-1e-18); }, 0},
        {[](GTurtle& t) { t.setHeading(1000.5); }, 280.5},
        // fmod keeps the sign: these came out as -0.
        {[](GTurtle& t) { t.setHeading(-0.0); }, 0},
        {[](GTurtle& t) { t.setHeading(-360); }, 0},
        {[](GTurtle& t) { t.left(-360); }, 90},
        {[](GTurtle& t) {
             t.setHeading(-720);
             t.right(0);
         },
         0},
    };
    for (const Case& c : cases) {
        GTurtle t(*window);
        c.turn(t);
        EXPECT_EQ(t.getHeading(), c.heading);
        // -0.0 == 0 holds, so the comparison above can't see a negative zero; only the sign bit
        // shows it.
        EXPECT_FALSE(std::signbit(t.getHeading()));
        EXPECT_GE(t.getHeading(), 0);
        EXPECT_LT(t.getHeading(), 360);
    }
    // Left is the turtle's left on the screen: facing up, it turns west.
    GTurtle t(*window);
    t.left(90);
    t.forward(10);
    EXPECT_EQ(t.getX(), W / 2.0 - 10);
    EXPECT_EQ(t.getY(), H / 2.0);
    // Facing west, back goes east: 90 + 30 = 120.
    t.back(30);
    EXPECT_EQ(t.getX(), W / 2.0 + 20);
}

TEST_F(TurtleTest, ACircleOfSmallStepsCloses) {
    GTurtle t(*window);
    // A polygon of 360 sides of length 1 has a radius of about 57.3, so the path reaches x = -14.6
    // or so: the turtle may leave the window and still come back. The position sums rounded sines
    // and cosines, hence the tolerance; the heading adds whole degrees and stays exact.
    for (int i = 0; i < 360; i++) {
        t.forward(1);
        t.left(1);
    }
    EXPECT_NEAR(t.getX(), W / 2.0, 1e-9);
    EXPECT_NEAR(t.getY(), H / 2.0, 1e-9);
    EXPECT_EQ(t.getHeading(), 90);
}

TEST_F(TurtleTest, PenUpMovesWithoutDrawing) {
    GTurtle t(*window);
    t.penUp();
    EXPECT_FALSE(t.isPenDown());
    t.forward(40);
    t.goTo(10, 10);
    t.home();
    EXPECT_EQ(paintedCount(), 0);
    t.penDown();
    EXPECT_TRUE(t.isPenDown());
    t.goTo(150, 80);
    // Columns 100 to 149: the end of the line, 150, isn't painted.
    EXPECT_EQ(paintedCount(), 50);
}

TEST_F(TurtleTest, GoToAndHomeDrawAndKeepOrResetTheHeading) {
    std::vector<int> byTurtle = imageOf([&] {
        GTurtle t(*window);
        t.setHeading(30);
        // The position keeps its fractions; rounding them would also shift the start of the line
        // home.
        t.goTo(20.4, 30.6);
        EXPECT_EQ(t.getX(), 20.4);
        EXPECT_EQ(t.getY(), 30.6);
        EXPECT_EQ(t.getHeading(), 30);
        t.home();
        EXPECT_EQ(t.getX(), W / 2.0);
        EXPECT_EQ(t.getY(), H / 2.0);
        EXPECT_EQ(t.getHeading(), 90);
    });
    std::vector<int> byHand = imageOf([&] {
        window->drawLine(100, 80, 20.4, 30.6);
        window->drawLine(20.4, 30.6, 100, 80);
    });
    EXPECT_EQ(byTurtle, byHand);
}

TEST_F(TurtleTest, OwnColourLeavesTheWindowsColourAlone) {
    window->setColor("blue");
    GTurtle t(*window);
    EXPECT_EQ(t.getColor(), "#0000FF");
    t.setColor("red");
    EXPECT_EQ(t.getColor(), "#FF0000");
    EXPECT_EQ(window->getColor(), "#0000FF");
    t.forward(10);
    EXPECT_EQ(pcgraphics::getPixel(W / 2, H / 2), 0xFF0000);
    EXPECT_EQ(window->getColor(), "#0000FF");
    window->setColor("green");
    t.forward(10);
    // The second line runs from y = 70 to 60, so y = 65 is a pixel only it has painted.
    EXPECT_EQ(pcgraphics::getPixel(W / 2, H / 2 - 15), 0xFF0000);
    EXPECT_EQ(window->getColor(), "#00FF00");
    // The window's colour "" (white without a name) comes back as it was.
    window->setColor("");
    t.forward(10);
    EXPECT_EQ(window->getColor(), "");
    EXPECT_EQ(errorOf([&] { t.setColor("grey"); }), "setColor: Undefined color - grey");
    EXPECT_EQ(t.getColor(), "#FF0000");
}

TEST_F(TurtleTest, LinesHaveTheWindowsLineWidth) {
    window->setLineWidth(3);
    std::vector<int> byTurtle = imageOf([&] {
        GTurtle t(*window);
        // Turning right from 90 by 45 leaves 45, the angle given to drawPolarLine below.
        t.right(45);
        t.forward(40);
    });
    std::vector<int> byHand = imageOf([&] { window->drawPolarLine(100, 80, 40, 45); });
    EXPECT_EQ(byTurtle, byHand);
}

TEST_F(TurtleTest, NumbersThatAreNoNumbersAreErrors) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    GTurtle t(*window);
    EXPECT_EQ(errorOf([&] { t.forward(nan); }), "forward: the distance is not a finite number");
    EXPECT_EQ(errorOf([&] { t.back(inf); }), "back: the distance is not a finite number");
    EXPECT_EQ(errorOf([&] { t.left(nan); }), "left: the angle is not a finite number");
    EXPECT_EQ(errorOf([&] { t.right(-inf); }), "right: the angle is not a finite number");
    EXPECT_EQ(errorOf([&] { t.setHeading(inf); }), "setHeading: the angle is not a finite number");
    EXPECT_EQ(errorOf([&] { t.goTo(1, nan); }), "goTo: the y coordinate is not a finite number");
    t.goTo(1e308, 0);
    // Facing east, the whole distance goes into x: 1e308 + 1e308 overflows to infinity, though the
    // distance itself is finite and passes the first check.
    t.setHeading(0);
    EXPECT_EQ(errorOf([&] { t.forward(1e308); }), "forward: the new x coordinate is not a finite number");
    // The failed move leaves the turtle where it was.
    EXPECT_EQ(t.getX(), 1e308);
    EXPECT_EQ(t.getY(), 0);
    for (double bad : {-1.0, 10000.6, nan, inf}) {
        EXPECT_EQ(errorOf([&] { t.setSpeed(bad); }), "setSpeed: the pause must be from 0 to 10000 milliseconds");
    }
    // Both ends of the range are allowed.
    t.setSpeed(0);
    t.setSpeed(10000);
}

}  // namespace
