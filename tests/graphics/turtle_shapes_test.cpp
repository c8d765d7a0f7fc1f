// GTurtle's circles, fills, own pen width, text and arrow on the headless
// image: each compared with the same shapes drawn by hand through the
// window, or checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graphics/gturtle.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "support/errorof.h"
#include "support/headless_window.h"

namespace {

const int RED = 0xFF0000;

class TurtleShapes : public HeadlessWindowTest<200, 160> {
protected:
    std::vector<int> imageOf(const std::function<void()>& draw) {
        window->clear();
        draw();
        return image();
    }
};

struct ArcCase {
    const char* name;
    double radius, extent;
    double endX, endY, heading;  // from (100, 80) facing up
};

class TurtleArcs : public TurtleShapes, public testing::WithParamInterface<ArcCase> {};

// Facing up, the centre of circle(r) lies r pixels to the west: the arc
// ends on that circle, the heading turned by the extent.
TEST_P(TurtleArcs, EndOnTheCircleTurnedByTheExtent) {
    const ArcCase& c = GetParam();
    GTurtle t(*window);
    t.circle(c.radius, c.extent);
    EXPECT_NEAR(t.getX(), c.endX, 1e-9);
    EXPECT_NEAR(t.getY(), c.endY, 1e-9);
    EXPECT_NEAR(t.getHeading(), c.heading, 1e-9);
    double cx = 100 - c.radius, cy = 80;
    for (const Pixel& p : painted()) {
        double d = std::hypot(p.first - cx, p.second - cy);
        EXPECT_NEAR(d, std::fabs(c.radius), 1.5) << p.first << "," << p.second;
    }
}

const ArcCase arcCases[] = {
    {"WholeCircle", 30, 360, 100, 80, 90},     {"QuarterLeft", 30, 90, 70, 50, 180},
    {"HalfLeft", 30, 180, 40, 80, 270},        {"QuarterRightByANegativeRadius", -30, 90, 130, 50, 0},
    {"QuarterBackwards", 30, -90, 70, 110, 0}, {"TwoTurns", 25, 720, 100, 80, 90},
    {"BigCircle", 70, 360, 100, 80, 90},
};

INSTANTIATE_TEST_SUITE_P(Circle, TurtleArcs, testing::ValuesIn(arcCases),
                         [](const testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

TEST_F(TurtleShapes, AWholeCircleIsClosedAndRoundEnough) {
    GTurtle t(*window);
    t.circle(40);
    PixelSet ring = painted();
    // Every column and row the circle spans has a pixel of it: no gaps.
    for (int x = 22; x <= 98; x++) {
        bool found = false;
        for (int y = 0; y < H; y++) found = found || ring.count({x, y}) == 1;
        EXPECT_TRUE(found) << "column " << x;
    }
    EXPECT_EQ(ring.count({20, 80}) + ring.count({21, 80}), 1u);  // the west end
    EXPECT_GT(ring.size(), 200u);
    const double nan = std::nan("");
    EXPECT_EQ(errorOf([&] { t.circle(nan); }), "circle: the radius is not a finite number");
    EXPECT_EQ(errorOf([&] { t.circle(10, nan); }), "circle: the extent is not a finite number");
    EXPECT_EQ(errorOf([&] { t.circle(10, 36001); }), "circle: the extent must be from -36000 to 36000 degrees");
    EXPECT_EQ(errorOf([&] { t.circle(1e308); }), "circle: the new x coordinate is not a finite number");
    EXPECT_EQ(t.getX(), 100);
    EXPECT_EQ(t.getY(), 80);
    EXPECT_EQ(ring, painted());
}

TEST_F(TurtleShapes, AFillIsTheWindowsPolygonOfTheWalkedCorners) {
    std::vector<int> byTurtle = imageOf([&] {
        GTurtle t(*window);
        t.setColor("red");
        t.beginFill();
        EXPECT_TRUE(t.isFilling());
        t.forward(40);
        t.right(90);
        t.penUp();
        t.forward(30);
        t.penDown();
        t.goTo(100, 80);
        t.endFill();
        EXPECT_FALSE(t.isFilling());
    });
    std::vector<int> byHand = imageOf([&] {
        window->setColor("red");
        window->drawLine(100, 80, 100, 40);
        window->drawLine(130, 40, 100, 80);
        window->fillPolygon(Vector<GPoint>{GPoint(100, 80), GPoint(100, 40), GPoint(130, 40), GPoint(100, 80)});
        window->setColor("black");
    });
    EXPECT_EQ(byTurtle, byHand);
    EXPECT_EQ(pcgraphics::getPixel(110, 50), RED);
    EXPECT_EQ(window->getColor(), "#000000");
}

TEST_F(TurtleShapes, AFilledCircleIsADisc) {
    GTurtle t(*window);
    t.beginFill();
    t.circle(30);
    t.endFill();
    EXPECT_EQ(pcgraphics::getPixel(70, 80), 0);       // the centre
    EXPECT_EQ(pcgraphics::getPixel(50, 70), 0);       // inside
    EXPECT_EQ(pcgraphics::getPixel(70, 40), WHITE);   // outside
    EXPECT_EQ(pcgraphics::getPixel(105, 80), WHITE);  // outside, east
}

TEST_F(TurtleShapes, EndFillWithoutAShapeDrawsNothing) {
    GTurtle t(*window);
    t.endFill();
    t.penUp();
    t.beginFill();
    t.forward(30);
    t.endFill();  // two corners: no area
    EXPECT_TRUE(painted().empty());
    t.beginFill();
    t.forward(10);
    t.beginFill();  // starts again here: (100, 40)
    t.right(90);
    t.forward(20);
    t.right(90);
    t.forward(20);
    t.endFill();
    std::vector<int> byTurtle = image();
    std::vector<int> byHand = imageOf([&] {
        window->fillPolygon(Vector<GPoint>{GPoint(100, 40), GPoint(120, 40), GPoint(120, 60)});
    });
    EXPECT_EQ(byTurtle, byHand);
}

TEST_F(TurtleShapes, OwnPenWidthLeavesTheWindowsWidthAlone) {
    std::vector<int> byTurtle = imageOf([&] {
        GTurtle t(*window);
        EXPECT_EQ(t.getPenWidth(), 1);
        window->setLineWidth(2);
        EXPECT_EQ(t.getPenWidth(), 2);  // follows the window until it has its own
        t.setPenWidth(4.6);
        EXPECT_EQ(t.getPenWidth(), 5);
        t.right(30);
        t.forward(50);
        EXPECT_EQ(window->getLineWidth(), 2);
        for (double bad : {0.4, 10000.6, std::nan(""), std::numeric_limits<double>::infinity()}) {
            EXPECT_EQ(errorOf([&] { t.setPenWidth(bad); }), "setPenWidth: width must be from 1 to 10000 pixels");
        }
        EXPECT_EQ(t.getPenWidth(), 5);
    });
    std::vector<int> byHand = imageOf([&] {
        window->setLineWidth(5);
        window->drawPolarLine(100, 80, 50, 60);
        window->setLineWidth(2);
    });
    EXPECT_EQ(byTurtle, byHand);
}

TEST_F(TurtleShapes, WriteDrawsTheTextAtTheTurtleInItsColour) {
    window->setColor("blue");
    window->setFont("Arial-14");
    std::vector<int> byTurtle = imageOf([&] {
        GTurtle t(*window);
        t.setColor("red");
        t.penUp();
        t.goTo(20, 60);
        t.write("Hello");
        EXPECT_EQ(t.getX(), 20);
        EXPECT_EQ(window->getColor(), "#0000FF");
    });
    std::vector<int> byHand = imageOf([&] {
        window->setColor("red");
        window->drawString("Hello", 20, 60);
        window->setColor("blue");
    });
    EXPECT_EQ(byTurtle, byHand);
    EXPECT_GT(painted().size(), 30u);
}

// The arrow is part of the picture while shown; moving or hiding it puts
// back exactly what it covered, lines and other drawings included.
TEST_F(TurtleShapes, TheArrowLeavesNoTrace) {
    window->setColor("green");
    window->fillRect(90, 60, 30, 40);  // under the start
    window->setColor("black");
    std::vector<int> before = image();
    GTurtle t(*window);
    t.setColor("red");
    t.showTurtle();
    EXPECT_TRUE(t.isTurtleVisible());
    int arrowPixels = 0;
    for (const Pixel& p : painted()) {
        if (pcgraphics::getPixel(p.first, p.second) != RED) continue;
        arrowPixels++;
        // Facing up with its tip at (100, 80): the arrow lies below the tip.
        EXPECT_GE(p.second, 79);
        EXPECT_LE(p.second, 93);
        EXPECT_LE(std::abs(p.first - 100), 6);
    }
    EXPECT_GT(arrowPixels, 30);
    t.hideTurtle();
    EXPECT_EQ(image(), before);

    std::vector<int> walkedShown = imageOf([&] {
        window->setColor("green");
        window->fillRect(90, 60, 30, 40);
        window->setColor("black");
        t.home();
        t.showTurtle();
        t.forward(30);
        t.left(90);
        t.circle(15, 180);
        t.hideTurtle();
    });
    std::vector<int> walkedHidden = imageOf([&] {
        window->setColor("green");
        window->fillRect(90, 60, 30, 40);
        window->setColor("black");
        t.home();
        t.forward(30);
        t.left(90);
        t.circle(15, 180);
    });
    EXPECT_EQ(walkedShown, walkedHidden);
}

TEST_F(TurtleShapes, WhatIsDrawnOverTheArrowStays) {
    GTurtle t(*window);
    t.showTurtle();
    window->setColor("green");
    window->fillRect(95, 85, 4, 4);  // over the arrow's base
    t.hideTurtle();
    EXPECT_EQ(pcgraphics::getPixel(96, 86), 0x00FF00);
    // Everything else of the arrow is gone.
    for (const Pixel& p : painted()) {
        EXPECT_TRUE(p.first >= 95 && p.first < 99 && p.second >= 85 && p.second < 89) << p.first << "," << p.second;
    }
    // Shown again after the window was cleared, it draws afresh; a closed
    // window makes it a no-op instead of an error.
    t.showTurtle();
    window->clear();
    t.forward(10);
    EXPECT_FALSE(painted().empty());
    window->close();
    t.forward(10);
    t.hideTurtle();
    EXPECT_FALSE(t.isTurtleVisible());
}

}  // namespace
