// Pixel tests of the shapes on the headless image (no display, no thread):
// exactly which pixels each call colours and which area it marks changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/platform.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/errorof.h"
#include "support/headless_window.h"

namespace {

// A headless window of 120 x 100; every test starts from a white image.
class HeadlessWindow : public HeadlessWindowTest<120, 100> {
protected:
    static PixelSet box(int left, int top, int right, int bottom) {
        PixelSet set;
        for (int y = top; y < bottom; y++) {
            for (int x = left; x < right; x++) set.insert({x, y});
        }
        return set;
    }

    // Forgets the changed area, as a flush does.
    void forgetChanges() {
        pcgraphics::flushDirtyRegion();
    }

    // Reading the area leaves it in place; only forgetChanges() empties it. The rectangle is
    // half-open: right and bottom lie one past the last marked column and row.
    pcgraphics::PixelRect changed() {
        return pcgraphics::changedArea();
    }
};

// One row of the table below. Both functions run inside the test body, so a case's window calls
// and its expected set are made only when that case runs. The name becomes part of the gtest name,
// so it must be unique and hold only letters, digits or underscores.
struct ShapeCase {
    const char* name;
    std::function<void(GWindow&)> draw;
    std::function<PixelSet()> expected;
};

// The one-pixel border of a half-open rectangle: right and bottom are exclusive, hence the "- 1"
// for the far sides. frame(10, 10, 15, 15) covers columns and rows 10 to 14 and yields 16 pixels;
// the corners are inserted twice, which a set absorbs. The rectangle must be at least one pixel
// each way, or the loops add pixels outside it.
PixelSet frame(int left, int top, int right, int bottom) {
    PixelSet set;
    for (int x = left; x < right; x++) {
        set.insert({x, top});
        set.insert({x, bottom - 1});
    }
    for (int y = top; y < bottom; y++) {
        set.insert({left, y});
        set.insert({right - 1, y});
    }
    return set;
}

// All pixels of a half-open rectangle: area(10, 10, 15, 15) is the 25 pixels from (10, 10) to (14,
// 14). If right <= left or bottom <= top the set is empty.
PixelSet area(int left, int top, int right, int bottom) {
    PixelSet set;
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) set.insert({x, y});
    }
    return set;
}

// The corners of the square from (10, 10) to (14, 14), clockwise.
Vector<GPoint> squareCorners() {
    // Corners are pixel positions and the far ones are coloured too, so the square is five pixels
    // a side although its coordinates differ by four. That is why the cases using it expect 15 as
    // the exclusive limit.
    Vector<GPoint> square;
    square.add(GPoint(10, 10));
    square.add(GPoint(14, 10));
    square.add(GPoint(14, 14));
    square.add(GPoint(10, 14));
    return square;
}

// The pixels drawn as '#' in rows of text whose first character is column
// `left` and whose first row is `top`.
PixelSet drawnAs(int left, int top, std::vector<std::string> rows) {
    PixelSet set;
    for (std::size_t y = 0; y < rows.size(); y++) {
        for (std::size_t x = 0; x < rows[y].size(); x++) {
            // Anything but '#' counts as not painted, and rows may differ in length. With left and
            // top both 10, a '#' at index 2 of the first row means pixel (12, 10).
            if (rows[y][x] == '#') set.insert({left + static_cast<int>(x), top + static_cast<int>(y)});
        }
    }
    return set;
}

// Lets a test write a polygon as a braced list of x, y pairs; the order of the list is the order
// of the vertices.
Vector<GPoint> points(std::vector<std::pair<double, double>> list) {
    Vector<GPoint> v;
    for (const auto& p : list) v.add(GPoint(p.first, p.second));
    return v;
}

class ExactShapeTest : public HeadlessWindow, public ::testing::WithParamInterface<ShapeCase> {};

// The two sets are compared whole, so a pixel too many fails a case just as a missing one does.
// gtest builds a new fixture for each case, so no case sees the drawing of another.
TEST_P(ExactShapeTest, ColoursExactlyThesePixels) {
    GetParam().draw(*window);
    EXPECT_EQ(painted(), GetParam().expected());
}

// Expected areas follow from rounding and the omitted line end. fillRect(0.5, 0.49, 1, 1) rounds x
// to 1 and y to 0, giving column 1, row 0. fillRect(-5, 95, 10, 50) spans columns -5 to 4 and rows
// 95 to 144, of which 0 to 4 and 95 to 99 are visible. The upward line from row 20 to row 15
// colours 20 down to 16 and leaves 15 out. The line to (7.2, 6.9) rounds to its own start (7, 7),
// so it has no pixel.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExactShapeTest,
    ::testing::Values(
        ShapeCase{"FillRect", [](GWindow& w) { w.fillRect(10, 10, 5, 5); }, [] { return area(10, 10, 15, 15); }},
        ShapeCase{"FillRectNegativeSize", [](GWindow& w) { w.fillRect(15, 15, -5, -5); },
                  [] { return area(10, 10, 15, 15); }},
        ShapeCase{"FillRectRoundsEachValue", [](GWindow& w) { w.fillRect(0.5, 0.49, 1, 1); },
                  [] { return area(1, 0, 2, 1); }},
        ShapeCase{"FillRectGRectangle", [](GWindow& w) { w.fillRect(GRectangle(2, 3, 4, 2)); },
                  [] { return area(2, 3, 6, 5); }},
        ShapeCase{"FillRectClippedAtTheEdges", [](GWindow& w) { w.fillRect(-5, 95, 10, 50); },
                  [] { return area(0, 95, 5, 100); }},
        ShapeCase{"DrawRectIsAnInsideFrame", [](GWindow& w) { w.drawRect(10, 10, 5, 5); },
                  [] { return frame(10, 10, 15, 15); }},
        ShapeCase{"DrawRectOneWide", [](GWindow& w) { w.drawRect(20, 20, 1, 4); }, [] { return area(20, 20, 21, 24); }},
        ShapeCase{"ZeroSizesDrawNothing",
                  [](GWindow& w) {
                      // Each call has at least one size of zero, and one such size is enough to
                      // suppress the whole shape, outline or filled.
                      w.fillRect(10, 10, 0, 5);
                      w.drawRect(10, 10, 5, 0);
                      w.fillOval(10, 10, 0, 5);
                      w.drawOval(10, 10, 5, 0);
                      w.fillArc(10, 10, 0, 0, 0, 90);
                  },
                  [] { return PixelSet(); }},
        ShapeCase{"OneWideOvalIsAColumn", [](GWindow& w) { w.fillOval(30, 10, 1, 5); },
                  [] { return area(30, 10, 31, 15); }},
        ShapeCase{"HorizontalLineOmitsItsLastPixel", [](GWindow& w) { w.drawLine(0, 0, 10, 0); },
                  [] { return area(0, 0, 10, 1); }},
        ShapeCase{"VerticalLineUpwards", [](GWindow& w) { w.drawLine(5, 20, 5, 15); },
                  [] { return area(5, 16, 6, 21); }},
        ShapeCase{"LineOfOnePointDrawsNothing", [](GWindow& w) { w.drawLine(7, 7, 7.2, 6.9); },
                  [] { return PixelSet(); }},
        ShapeCase{"DiagonalLine", [](GWindow& w) { w.drawLine(GPoint(2, 2), GPoint(6, 6)); },
                  [] {
                      // Four pixels for a distance of four: the start (2, 2) is coloured and the
                      // end (6, 6) is not.
                      return PixelSet{{2, 2}, {3, 3}, {4, 4}, {5, 5}};
                  }},
        ShapeCase{"EmptyPolygonDrawsNothing",
                  [](GWindow& w) {
                      // Called both without and with an offset, since moving an empty list of
                      // points must not create a vertex.
                      Vector<GPoint> none;
                      w.drawPolygon(none);
                      w.fillPolygon(none, 3, 4);
                  },
                  [] { return PixelSet(); }},
        // The pixels GDI's Ellipse, Arc, Pie and Polygon colour (measured under
        // Wine with tools/gdi-shapes): the outline's walk, the inside between it,
        // an arc stopping short of its end ray, and a fill taking a pixel when
        // its top-left corner lies inside or on a left or top edge.
        ShapeCase{"OvalOutline", [](GWindow& w) { w.drawOval(10, 10, 7, 5); },
                  [] {
                      return drawnAs(10, 10, {"..###..", "##...##", "#.....#", "##...##", "..###.."});
                  }},
        ShapeCase{"OvalFilled", [](GWindow& w) { w.fillOval(10, 10, 7, 5); },
                  [] {
                      return drawnAs(10, 10, {"..###..", "#######", "#######", "#######", "..###.."});
                  }},
        ShapeCase{"ThreeByThreeOval", [](GWindow& w) { w.drawOval(10, 10, 3, 3); },
                  [] {
                      return drawnAs(10, 10, {".#.", "#.#", ".#."});
                  }},
        ShapeCase{"EvenCircle", [](GWindow& w) { w.drawOval(10, 10, 8, 8); },
                  [] {
                      return drawnAs(10, 10,
                                     {"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#",
                                      ".#....#.", "..####.."});
                  }},
        ShapeCase{"TwoByTwoOvalIsTheSquare", [](GWindow& w) { w.drawOval(10, 10, 2, 2); },
                  [] { return area(10, 10, 12, 12); }},
        ShapeCase{"OneByOneOvalHasNoOutline", [](GWindow& w) { w.fillOval(10, 10, 1, 1); }, [] { return PixelSet(); }},
        ShapeCase{"QuarterArcStopsShortOfItsEndRay", [](GWindow& w) { w.drawArc(10, 10, 9, 9, 0, 90); },
                  [] {
                      // The text starts at (17, 11), so the arc is (18, 14), (18, 13), (17, 12)
                      // and (17, 11), going up from the right side. Nothing is expected in row 10,
                      // although the oval's box starts there.
                      return drawnAs(17, 11, {"#.", "#.", ".#", ".#"});
                  }},
        ShapeCase{"QuarterPie", [](GWindow& w) { w.fillArc(10, 10, 9, 9, 0, 90); },
                  [] {
                      // The box is 9 x 9 from (10, 10), so its centre pixel is (14, 14). The last
                      // text row is that centre's row, coloured from the centre to the right side
                      // at column 18.
                      return drawnAs(14, 11, {"..##.", ".###.", ".####", "#####"});
                  }},
        ShapeCase{"PieThroughTheBack", [](GWindow& w) { w.fillArc(10, 10, 9, 9, 45, -90); },
                  [] {
                      // A sweep of -90 from 45 degrees runs counterclockwise the long way round to
                      // -45, so three quarters are filled and the wedge open to the right stays
                      // white. The middle row ends at the centre pixel, column 14.
                      return drawnAs(10, 10,
                                     {"...###...", ".#######.", ".######..", "######...", "#####....", "######...",
                                      ".######..", ".#######.", "...###..."});
                  }},
        ShapeCase{"FilledTriangle",
                  [](GWindow& w) {
                      w.fillPolygon(points({{10, 10}, {16, 10}, {10, 14}}));
                  },
                  [] {
                      // The slanted edge lies at x = 16, 14.5, 13, 11.5 and 10 in the five rows.
                      // The rows are 7, 6, 4, 3 and 1 pixels wide, so they reach columns 16, 15,
                      // 13, 12 and 10: at the half positions the pixel on the right belongs to the
                      // shape.
                      return drawnAs(10, 10, {"#######", "######.", "####...", "###....", "#......"});
                  }},
        ShapeCase{"PolygonOutlineIsClosed", [](GWindow& w) { w.drawPolygon(squareCorners(), GPoint(50, 50)); },
                  [] { return frame(10, 10, 15, 15); }},
        ShapeCase{"FilledSquarePolygon", [](GWindow& w) { w.fillPolygon(squareCorners()); },
                  [] { return area(10, 10, 15, 15); }}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(HeadlessWindow, LineMarksItsBoxWithTheEndPixel) {
    // Starting from an empty area leaves the line as the only thing that can have marked anything.
    forgetChanges();
    window->drawLine(0, 0, 10, 0);
    pcgraphics::PixelRect r = changed();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The line colours columns 0 to 9, but the marked box also takes in the end pixel at column
    // 10, which makes the exclusive right side 11.
    EXPECT_EQ(r.right, 11);
    EXPECT_EQ(r.bottom, 1);
}

// drawLine rounds all four coordinates in one go when they lie within the
// clamp range; each must still come out as roundPixel has it, at the halves,
// just inside the clamp limits, and for NaN and infinities (clamped).
TEST_F(HeadlessWindow, LineEndsRoundAsEveryCoordinateDoes) {
    const double limit = pcgraphics::PIXEL_LIMIT, inf = std::numeric_limits<double>::infinity();
    // The first values probe halves and their neighbours. 0.49999999999999994 is the largest
    // double below 0.5; adding 0.5 to it gives 1.0 in double arithmetic, so a plain floor(v + 0.5)
    // would round it up wrongly. The values built from limit sit next to the ends of the clamp
    // range, and NaN and the infinities can't be converted to int directly.
    const double values[] = {0,     0.5,  -0.5, 0.49999999999999994, -0.5000000000000001, -1e-300, 2.5, -2.5, 7.4999,
                             119.5, 99.5, -3.7, limit - 0.5 - 1e-6,  -limit - 0.5 + 1e-6, NAN,     inf, -inf};
    for (double v : values) {
        // Each value takes the place of x0, y0, x1 and y1 in turn while the other three stay
        // ordinary, so a coordinate that is handled differently from the rest shows up by its
        // index in the message.
        for (int i = 0; i < 4; i++) {
            double c[4] = {30.2, 40.7, 60.5, 20.4};
            c[i] = v;
            forgetChanges();
            window->drawLine(c[0], c[1], c[2], c[3]);
            int r[4];
            for (int k = 0; k < 4; k++) r[k] = pcgraphics::roundPixel(c[k]);
            pcgraphics::PixelRect box = changed();
            // The line may run either way, hence min and max, and the + 1 makes the far sides
            // exclusive. With i = 0 the y values 40.7 and 20.4 round to 41 and 20, so top is 20
            // and bottom 42. The expected box is not cut to the image: a clamped infinity must
            // appear in it as such.
            EXPECT_EQ(box.left, std::min(r[0], r[2])) << v << " as coordinate " << i;
            EXPECT_EQ(box.top, std::min(r[1], r[3])) << v << " as coordinate " << i;
            EXPECT_EQ(box.right, std::max(r[0], r[2]) + 1) << v << " as coordinate " << i;
            EXPECT_EQ(box.bottom, std::max(r[1], r[3]) + 1) << v << " as coordinate " << i;
        }
    }
}

TEST_F(HeadlessWindow, ChangedAreaIsTheBoundingBoxOfAllCalls) {
    forgetChanges();
    window->fillRect(10, 20, 5, 5);
    window->drawOval(60, 5, 10, 8);
    window->drawLine(30, 90, 31, 95);
    // The sides come from different calls: left 10 from the rectangle, top 5 and right 60 + 10 =
    // 70 from the oval, and bottom 95 + 1 = 96 from the line. A box that kept just the latest call
    // would miss on three sides.
    pcgraphics::PixelRect r = changed();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 70);
    EXPECT_EQ(r.bottom, 96);
    // Still true after changed() has been read, which shows that asking for the area does not use
    // it up.
    EXPECT_TRUE(pcgraphics::hasChangedArea());
    forgetChanges();
    EXPECT_TRUE(changed().isEmpty());
    EXPECT_FALSE(pcgraphics::hasChangedArea());
}

TEST_F(HeadlessWindow, EmptyPolygonMarksNothing) {
    forgetChanges();
    // With no points there is no smallest or largest coordinate, so the area must stay empty and
    // not take on the starting values of a min and max search.
    window->fillPolygon(Vector<GPoint>());
    EXPECT_TRUE(changed().isEmpty());
}

TEST_F(HeadlessWindow, PolygonMarksEveryPixelItDraws) {
    forgetChanges();
    Vector<GPoint> triangle;
    // The fractions matter: 10.6 and 20.6 round to 11 and 21. A box made by cutting them off would
    // end at column and row 20 and leave out pixels that the outline colours.
    triangle.add(GPoint(10.6, 10.6));
    triangle.add(GPoint(20.6, 10.6));
    triangle.add(GPoint(20.6, 20.6));
    window->drawPolygon(triangle);
    pcgraphics::PixelRect r = changed();
    for (const Pixel& px : painted()) {
        EXPECT_TRUE(px.first >= r.left && px.first < r.right && px.second >= r.top && px.second < r.bottom)
            << px.first << "," << px.second;
    }
}

// Every shape of random size, place and angle, partly outside the image
// too, with the thin and a wide pen: nothing it paints lies outside the
// area it marks (so all of it reaches the screen).
TEST_F(HeadlessWindow, RandomShapesMarkEveryPixelTheyDraw) {
    // A fixed seed gives the same run of raw random numbers each time, so a failing case can be
    // repeated by its width and number.
    std::mt19937 random(31);
    auto coordinate = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // All shapes share one signature so that a single loop can call them: position x and y, sizes
    // a and b, then two further values. The arcs take those as start and sweep; the line,
    // rectangles and ovals ignore them.
    const std::function<void(GWindow&, double, double, double, double, double, double)> shapes[] = {
        [](GWindow& w, double x, double y, double a, double b, double, double) { w.drawLine(x, y, x + a, y + b); },
        [](GWindow& w, double x, double y, double a, double b, double, double) { w.drawRect(x, y, a, b); },
        [](GWindow& w, double x, double y, double a, double b, double, double) { w.fillRect(x, y, a, b); },
        [](GWindow& w, double x, double y, double a, double b, double, double) { w.drawOval(x, y, a, b); },
        [](GWindow& w, double x, double y, double a, double b, double, double) { w.fillOval(x, y, a, b); },
        [](GWindow& w, double x, double y, double a, double b, double s, double t) { w.drawArc(x, y, a, b, s, t); },
        [](GWindow& w, double x, double y, double a, double b, double s, double t) { w.fillArc(x, y, a, b, s, t); },
        [](GWindow& w, double x, double y, double a, double b, double s, double t) {
            // The two angle values serve here as extra offsets. Divided by 4 they are at most 90
            // and 100 pixels either way, which skews the triangle without throwing it far from the
            // image.
            w.fillPolygon(points({{x, y}, {x + a, y + s / 4}, {x + t / 4, y + b}}));
        },
    };
    for (int width : {1, 4}) {
        window->setLineWidth(width);
        for (int i = 0; i < 400; i++) {
            SCOPED_TRACE(testing::Message() << "width " << width << " case " << i);
            // The image is cleared before the area is forgotten, so that anything clear() marks is
            // dropped too. In the other order such a mark could cover up a shape that marks too
            // little.
            window->clear();
            forgetChanges();
            // 400 rounds over eight shapes give 50 of each per line width.
            const auto& shape = shapes[i % 8];
            // Positions start up to 30 pixels before the image and run to 10 past it, and sizes
            // may be negative, so mirrored and partly hidden shapes are included.
            shape(*window, coordinate(-30, W + 10), coordinate(-30, H + 10), coordinate(-60, 90), coordinate(-60, 90),
                  coordinate(-360, 360), coordinate(-400, 400));
            pcgraphics::PixelRect r = changed();
            for (const Pixel& px : painted()) {
                // ASSERT ends the test at the first stray pixel; with EXPECT one bad shape could
                // print hundreds of lines.
                ASSERT_TRUE(px.first >= r.left && px.first < r.right && px.second >= r.top && px.second < r.bottom)
                    << px.first << "," << px.second;
            }
        }
    }
}

TEST_F(HeadlessWindow, FilledPolygonUsesTheEvenOddRule) {
    // A pentagram: its centre is covered twice and so stays empty.
    Vector<GPoint> star;
    // Steps of 144 degrees are two fifths of a turn, so each edge skips a vertex and the edges
    // cross, which wraps the middle twice.
    for (int i = 0; i < 5; i++) {
        double a = (90 + 144 * i) * 3.141592653589793 / 180;
        // The sine is subtracted because y grows downwards. For i = 0 the angle is 90 degrees,
        // which puts the first vertex at (60, 10), the tip checked below.
        star.add(GPoint(60 + 40 * std::cos(a), 50 - 40 * std::sin(a)));
    }
    window->fillPolygon(star);
    EXPECT_EQ(pcgraphics::getPixel(60, 50), WHITE);
    EXPECT_NE(pcgraphics::getPixel(60, 15), WHITE);  // inside the top point
    EXPECT_NE(pcgraphics::getPixel(60, 10), WHITE);  // the top vertex
}

// Properties of a drawn line: one pixel per step of the longer axis, starting
// at the first point, never the last one, 8-connected, close to the ideal line.
TEST_F(HeadlessWindow, LinesInEveryDirectionFollowBresenham) {
    // From the middle of the 120 x 100 image an offset of at most 30 stays inside, so no pixel is
    // lost to clipping and the count below can be exact.
    const int cx = 60, cy = 50;
    // The first eight offsets put one line in each octant; the others are diagonals, a horizontal,
    // a vertical and two lines almost parallel to an axis.
    const int ends[][2] = {{30, 7},  {7, 30},  {-7, 30},  {-30, 7}, {-30, -7}, {-7, -30}, {7, -30},
                           {30, -7}, {20, 20}, {-20, 20}, {25, 0},  {0, -25},  {1, 30},   {30, 1}};
    for (const auto& e : ends) {
        SCOPED_TRACE(std::to_string(e[0]) + "," + std::to_string(e[1]));
        window->clear();
        window->drawLine(cx, cy, cx + e[0], cy + e[1]);
        PixelSet set = painted();
        // The longer axis advances one pixel per step, and leaving out the end makes pixels and
        // steps equal in number: the offset (30, 7) gives 30 pixels.
        int steps = std::max(std::abs(e[0]), std::abs(e[1]));
        EXPECT_EQ(static_cast<int>(set.size()), steps);
        EXPECT_EQ(set.count({cx, cy}), 1u);
        EXPECT_EQ(set.count({cx + e[0], cy + e[1]}), 0u);
        double len = std::hypot(e[0], e[1]);
        for (const Pixel& px : set) {
            double dx = px.first - cx, dy = px.second - cy;
            // The cross product of pixel offset and line direction, divided by the line's length,
            // is the pixel's distance from the ideal line. The limit of 0.71 is just over half a
            // pixel's diagonal, about 0.707.
            double distance = std::fabs(dx * e[1] - dy * e[0]) / len;
            EXPECT_LE(distance, 0.71) << px.first << "," << px.second;
        }
    }
}

// The clipped rasteriser must colour exactly the visible part of the
// unclipped line, also for lines that start or end far outside.
TEST(LineRasterizerTest, ClippingKeepsExactlyTheVisiblePixels) {
    // The big image is the small one with a border of 200 pixels on all sides, 440 x 430 in total.
    // Every line drawn lies wholly inside it, so it serves as the unclipped reference.
    const int w = 40, h = 30, margin = 200;
    const int bigW = w + 2 * margin, bigH = h + 2 * margin;
    std::vector<std::uint32_t> big(static_cast<std::size_t>(bigW) * bigH), small(static_cast<std::size_t>(w) * h);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(-margin, w + margin - 1);
    for (int trial = 0; trial < 3000; trial++) {
        int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
        // One distribution serves both axes and reaches 239, which suits the width. The image is
        // 10 pixels less high than wide, so y is cut to 229 to keep the end inside the big image.
        y0 = std::min(y0, h + margin - 1);
        y1 = std::min(y1, h + margin - 1);
        std::fill(big.begin(), big.end(), 0u);
        std::fill(small.begin(), small.end(), 0u);
        // Adding the margin moves the line into the big image's coordinates; pixel (x, y) of the
        // small image is (x + margin, y + margin) there, which the comparison below relies on.
        pcgraphics::rasterizeLine(big.data(), bigW, bigW, bigH, x0 + margin, y0 + margin, x1 + margin, y1 + margin, 1u);
        pcgraphics::rasterizeLine(small.data(), w, w, h, x0, y0, x1, y1, 1u);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                ASSERT_EQ(small[static_cast<std::size_t>(y) * w + x],
                          big[static_cast<std::size_t>(y + margin) * bigW + x + margin])
                    << "line " << x0 << "," << y0 << " to " << x1 << "," << y1 << " at " << x << "," << y;
            }
        }
    }
}

// rasterizeLine walks a line with both ends inside the image without
// clipping; it must colour exactly what the clipping walk does, for ends
// on the edges, one step outside them and anywhere in between.
TEST(LineRasterizerTest, LinesInsideTheImageMatchTheClippingWalk) {
    // The stride is larger than the width, leaving six unused elements after each row. Using w in
    // place of stride for the row step would put pixels in the wrong place.
    const int w = 23, h = 17, stride = 29;
    // Each list holds both edges, their neighbours inside, one position outside on each side and
    // the middle. Taking all combinations for both ends gives 7 * 7 * 7 * 7 = 2401 lines, among
    // them lines of a single point.
    const int edgeX[] = {-1, 0, 1, w / 2, w - 2, w - 1, w};
    const int edgeY[] = {-1, 0, 1, h / 2, h - 2, h - 1, h};
    std::vector<std::array<int, 4>> lines;
    for (int x0 : edgeX) {
        for (int y0 : edgeY) {
            for (int x1 : edgeX) {
                for (int y1 : edgeY) lines.push_back({x0, y0, x1, y1});
            }
        }
    }
    std::mt19937 random(4711);
    // Ends range from two pixels before the image to one past its exclusive limit, so the random
    // lines mix ends inside and outside.
    std::uniform_int_distribution<int> x(-2, w + 1), y(-2, h + 1);
    for (int i = 0; i < 5000; i++) lines.push_back({x(random), y(random), x(random), y(random)});
    std::vector<std::uint32_t> fast(static_cast<std::size_t>(stride) * h), plain(fast.size());
    for (const auto& l : lines) {
        std::fill(fast.begin(), fast.end(), 0u);
        std::fill(plain.begin(), plain.end(), 0u);
        pcgraphics::rasterizeLine(fast.data(), stride, w, h, l[0], l[1], l[2], l[3], 7u);
        pcgraphics::rasterizeClippedLine(plain.data(), stride, w, h, l[0], l[1], l[2], l[3], 7u);
        // The whole buffers are compared, the unused end of each row included, so a stray write by
        // one walk alone is noticed there as well.
        ASSERT_EQ(fast, plain) << "line " << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
    }
}

TEST_F(HeadlessWindow, HugeCoordinatesAreClippedNotWalked) {
    // Walking 2e12 pixels one by one would keep the test from finishing, so coming back quickly is
    // itself part of what is tested here.
    window->drawLine(-1e12, 50, 1e12, 50);
    window->drawLine(60, -1e300, 60, 1e300);
    // No pixels are expected of this line in particular; the call just has to return with
    // coordinates that are not finite.
    window->drawLine(0, 0, NAN, INFINITY);
    window->fillRect(-1e12, -1e12, 2e12, 2e12);
    // getPixel gives the colour as 0xRRGGBB, so 0 is black. Two opposite corners show that the
    // huge rectangle reaches across the whole image.
    EXPECT_EQ(pcgraphics::getPixel(0, 0), 0);
    EXPECT_EQ(pcgraphics::getPixel(W - 1, H - 1), 0);
}

// Far larger than any window, an ellipse still shows the part of it that
// crosses the window.
TEST_F(HeadlessWindow, EllipsesFarBeyondTheWindowShowTheirPart) {
    // The oval runs from -1e9 to 1e9 + W across and likewise down, so the image sits at its
    // centre, far from the outline, and must be filled completely.
    window->fillOval(-1e9, -1e9, 2e9 + W, 2e9 + H);
    EXPECT_EQ(painted(), area(0, 0, W, H));
    // A circle of radius 4e6 whose top touches row 50 in the middle: flat there.
    const double R = 4e6;
    window->clear();
    // The circle's centre is at column 60, so the image's sides are 60 pixels from the top point.
    // There the outline has dropped by 60 * 60 / (2 * 4e6), about 0.0005 pixels, and so all of row
    // 50 is coloured and nothing else.
    window->drawOval(W / 2.0 - R, 50, 2 * R, 2 * R);
    EXPECT_EQ(painted(), area(0, 50, W, 51));
    window->clear();
    window->fillOval(W / 2.0 - R, 50, 2 * R, 2 * R);
    EXPECT_EQ(painted(), area(0, 50, W, H));
}

// True when every pixel satisfies the condition, and therefore also for an empty set; a caller
// must check separately that something was drawn.
bool inQuadrant(const PixelSet& set, std::function<bool(int, int)> allowed) {
    for (const Pixel& px : set) {
        if (!allowed(px.first, px.second)) return false;
    }
    return true;
}

class ArcTest : public HeadlessWindow {
protected:
    // A 100 x 100 image so the arcs of the edge cases fit.
    void SetUp() override {
        // This replaces the inherited SetUp, so the headless backend has to be selected here as
        // well, before the window is created. The 120 x 110 window leaves free space to the right
        // of and below the 100 x 100 ovals placed at (0, 0).
        pcgraphics::useHeadlessBackend(true);
        window.reset(new GWindow(120, 110));
    }
};

TEST_F(ArcTest, QuarterArcRunsCounterclockwiseFromTheStartRay) {
    window->drawArc(0, 0, 100, 100, 0, 90);
    PixelSet set = painted();
    EXPECT_FALSE(set.empty());
    // A box of 100 pixels has its centre between 49 and 50, so the limits allow a pixel or two of
    // play around the axes.
    EXPECT_TRUE(inQuadrant(set, [](int x, int y) { return x >= 49 && y <= 51; }));
    EXPECT_EQ(set.count({99, 50}) + set.count({99, 49}), 1u);  // reaches the start ray's end
    // As Windows' Arc, it stops one pixel short of where the end ray meets the outline.
    EXPECT_EQ(set.count({50, 0}) + set.count({49, 0}), 0u);
    EXPECT_EQ(set.count({51, 0}) + set.count({52, 0}), 1u);
    // The 45 degree point: 50 + 50 * 0.707 is about 85.4 and 50 - 50 * 0.707 about 14.6, so one of
    // the four pixels around it must be on the arc.
    EXPECT_TRUE(set.count({85, 15}) + set.count({84, 15}) + set.count({85, 14}) + set.count({84, 14}) > 0);
}

TEST_F(ArcTest, NegativeSweepStillRunsCounterclockwise) {
    // From 0 degrees counterclockwise to the ray at -90 passes the top, the left and the bottom,
    // each of which is checked below.
    window->drawArc(0, 0, 100, 100, 0, -90);
    PixelSet set = painted();
    // Three quarters: everything but the lower-right quarter.
    EXPECT_TRUE(inQuadrant(set, [](int x, int y) { return !(x > 52 && y > 52); }));
    EXPECT_TRUE(set.count({50, 0}) + set.count({49, 0}) > 0);
    EXPECT_TRUE(set.count({0, 50}) + set.count({0, 49}) > 0);
    EXPECT_TRUE(set.count({50, 99}) + set.count({49, 99}) > 0);
}

TEST_F(ArcTest, FullSweepPieIsTheFilledEllipse) {
    // The start and end rays coincide here. That must mean the whole ellipse and not an empty
    // slice.
    window->fillArc(0, 0, 100, 100, 0, 360);
    PixelSet pie = painted();
    window->clear();
    window->fillOval(0, 0, 100, 100);
    EXPECT_EQ(pie, painted());
    EXPECT_EQ(pie.count({50, 50}), 1u);
    EXPECT_EQ(pie.count({0, 0}), 0u);
}

TEST_F(ArcTest, QuarterPieFillsTheSliceToTheCentre) {
    window->fillArc(GRectangle(0, 0, 100, 100), 0, 90);
    PixelSet set = painted();
    // (70, 30) lies inside the upper right slice and (51, 49) right beside the centre, so the pie
    // reaches its tip. The two points after them lie in the neighbouring quarters, which must stay
    // white.
    EXPECT_EQ(set.count({70, 30}), 1u);
    EXPECT_EQ(set.count({51, 49}), 1u);
    EXPECT_EQ(set.count({30, 30}), 0u);
    EXPECT_EQ(set.count({70, 70}), 0u);
}

TEST_F(HeadlessWindow, OvalsStayInsideTheirRectangleAndTouchEachSide) {
    const int sizes[][2] = {{2, 2}, {3, 7}, {10, 10}, {50, 20}, {9, 40}};
    for (const auto& s : sizes) {
        for (bool fill : {false, true}) {
            SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + (fill ? " filled" : ""));
            window->clear();
            if (fill) {
                window->fillOval(20, 10, s[0], s[1]);
            } else {
                window->drawOval(20, 10, s[0], s[1]);
            }
            PixelSet set = painted();
            ASSERT_FALSE(set.empty());
            // The starting values lie outside any pixel of the image, so the first pixel replaces
            // all four. The check for an empty set comes before them because these values would
            // otherwise be compared as if they were real.
            int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
            for (const Pixel& px : set) {
                minX = std::min(minX, px.first);
                maxX = std::max(maxX, px.first);
                minY = std::min(minY, px.second);
                maxY = std::max(maxY, px.second);
            }
            EXPECT_EQ(minX, 20);
            // Sizes count pixels, so the last column is start + width - 1: for the 3 x 7 oval the
            // columns are 20 to 22 and the rows 10 to 16.
            EXPECT_EQ(maxX, 20 + s[0] - 1);
            EXPECT_EQ(minY, 10);
            EXPECT_EQ(maxY, 10 + s[1] - 1);
        }
    }
    // The outline leaves the inside untouched.
    window->clear();
    window->drawOval(20, 10, 50, 40);
    // (45, 30) is the centre: 20 + 50 / 2 and 10 + 40 / 2.
    EXPECT_EQ(pcgraphics::getPixel(45, 30), WHITE);
}

// A circle is the oval of its bounding square, in every case of the table;
// a negative radius mirrors that square, so a whole or half radius gives the
// circle of the positive one.
TEST_F(HeadlessWindow, CirclesAreTheOvalsOfTheirSquare) {
    struct Case {
        double cx, cy, r;
    } cases[] = {{60, 50, 20},    {60, 50, 0},        {60, 50, 1},         {60, 50, 0.2}, {60, 50, 0.3},
                 {60.5, 50.5, 7}, {30.3, 40.7, 12.6}, {10, 10, 30},        {60, 50, -20}, {60, 50, -1},
                 {60, 50, -2.5},  {60, 50, -0.3},     {20.4, 30.6, -9.35}, {-5, 95, 15}};
    for (const Case& c : cases) {
        for (bool fill : {false, true}) {
            SCOPED_TRACE(std::to_string(c.cx) + "," + std::to_string(c.cy) + " r " + std::to_string(c.r) +
                         (fill ? " filled" : ""));
            window->clear();
            if (fill) {
                // For r = -20 this is x = 80 with width -40, the same span from 40 to 80 that r =
                // 20 gives. No sign handling is wanted here, as the circle calls must agree with
                // these raw values.
                window->fillOval(c.cx - c.r, c.cy - c.r, 2 * c.r, 2 * c.r);
            } else {
                window->drawOval(c.cx - c.r, c.cy - c.r, 2 * c.r, 2 * c.r);
            }
            PixelSet oval = painted();
            window->clear();
            if (fill) {
                // The fill branch passes plain coordinates and the outline branch a GPoint; the
                // mirrored check below swaps them, so both overloads of both calls are used.
                window->fillCircle(c.cx, c.cy, c.r);
            } else {
                window->drawCircle(GPoint(c.cx, c.cy), c.r);
            }
            EXPECT_EQ(painted(), oval);
            // Limited to radii whose doubled value is whole, since position and size are rounded
            // separately. For r = -0.3 the box starts at 60.3, rounded to 60, with size -0.6,
            // rounded to -1, and covers pixel 59; for r = 0.3 it starts at 59.7, also 60, with
            // size 1, and covers pixel 60.
            if (c.r < 0 && std::floor(2 * c.r) == 2 * c.r) {
                window->clear();
                if (fill) {
                    window->fillCircle(GPoint(c.cx, c.cy), -c.r);
                } else {
                    window->drawCircle(c.cx, c.cy, -c.r);
                }
                EXPECT_EQ(painted(), oval);
            }
        }
    }
    window->clear();
    // A diameter of 0.4 rounds to zero, so this draws as little as the radius of 0 after it.
    window->fillCircle(60, 50, 0.2);
    window->drawCircle(60, 50, 0);
    EXPECT_EQ(painted(), PixelSet());
    window->fillCircle(60, 50, 1);
    // Radius 1 gives a 2 x 2 box from (59, 49), and an oval of that size colours all four pixels.
    EXPECT_EQ(painted(), area(59, 49, 61, 51));
}

TEST_F(HeadlessWindow, ColourOfShapesAndClear) {
    window->setColor("#FF0000");
    window->fillOval(10, 10, 30, 20);
    EXPECT_EQ(pcgraphics::getPixel(25, 20), 0xFF0000);
    window->clear();
    // Clearing paints white whatever the current colour is, and leaves that colour set for the
    // next shape.
    EXPECT_EQ(painted(), PixelSet());
    EXPECT_EQ(window->getColor(), "#FF0000");
}

TEST_F(HeadlessWindow, EmptyColourDrawsWhite) {
    // White on the white image could not be seen, so a black square goes underneath first; (2, 2),
    // outside the second rectangle, must stay black.
    window->fillRect(0, 0, 20, 20);
    window->setColor("");
    EXPECT_EQ(window->getColor(), "");
    window->fillRect(5, 5, 5, 5);
    EXPECT_EQ(pcgraphics::getPixel(7, 7), WHITE);
    EXPECT_EQ(pcgraphics::getPixel(2, 2), 0);
}

TEST_F(HeadlessWindow, BadColourLeavesTheColourUnchanged) {
    window->setColor("Blue");
    // A colour set by name is reported in its "#RRGGBB" form, not by the name.
    EXPECT_EQ(window->getColor(), "#0000FF");
    // Two ways to fail with different messages: a name that is not known, and a text starting with
    // '#' that is not a valid number.
    EXPECT_EQ(errorOf([&] { window->setColor("grey"); }), "setColor: Undefined color - grey");
    EXPECT_EQ(errorOf([&] { window->setColor("#12x"); }), "setColor: Illegal color - #12x");
    // The failed calls must not have changed anything halfway: both the reported colour and the
    // one used for drawing are still blue.
    EXPECT_EQ(window->getColor(), "#0000FF");
    window->drawLine(0, 0, 3, 0);
    EXPECT_EQ(pcgraphics::getPixel(1, 0), 0x0000FF);
}

TEST_F(HeadlessWindow, PolarLineReturnsTheUnroundedEndPoint) {
    // Angles are in degrees, counterclockwise from the right, with y growing downwards. For 45
    // degrees and length 50 both offsets are 35.355, so the end is (135.355, 64.645), returned
    // with its fractions although the drawn pixels are whole.
    struct Case {
        double theta, x, y;
    } cases[] = {
        {90, 100, 50}, {0, 150, 100}, {180, 50, 100}, {270, 100, 150}, {45, 135.35533905932738, 64.64466094067262}};
    GWindow& w = *window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        GPoint end = w.drawPolarLine(100, 100, 50, c.theta);
        EXPECT_NEAR(end.getX(), c.x, 1e-9);
        EXPECT_NEAR(end.getY(), c.y, 1e-9);
        GPoint again = w.drawPolarLine(GPoint(100, 100), 50, c.theta);
        // The overload taking a GPoint must give the very same doubles, hence no tolerance here.
        EXPECT_EQ(again, end);
    }
    window->clear();
    window->drawPolarLine(10, 60, 30, 90);
    // The line goes up from row 60 to row 30 and omits its end, which leaves rows 31 to 60 in
    // column 10.
    EXPECT_EQ(painted(), area(10, 31, 11, 61));
}

TEST_F(HeadlessWindow, SizesTitleVisibilityAndRepaintFunction) {
    EXPECT_EQ(window->getWidth(), W);
    EXPECT_EQ(window->getHeight(), H);
    EXPECT_EQ(window->getWindowTitle(), "Graphics Window");
    window->setWindowTitle("Zellika");
    EXPECT_EQ(window->getWindowTitle(), "Zellika");
    EXPECT_TRUE(window->isVisible());
    window->setVisible(false);
    EXPECT_FALSE(window->isVisible());
    // Both a null function and a real one are refused with the same error.
    EXPECT_EQ(errorOf([&] { window->setRepaintFunction(nullptr); }), "Not yet implemented");
    EXPECT_EQ(errorOf([&] { window->setRepaintFunction([](void*) {}); }), "Not yet implemented");
    EXPECT_EQ(pcgraphics::currentWindow(), window.get());
    // The remaining calls have no result to compare; the test passes if they return, including the
    // pause with a negative time.
    window->repaint();
    pause(-5);
    repaintCurrentWindow();
}

TEST_F(HeadlessWindow, OnlyOneWindowPerProgram) {
    EXPECT_EQ(errorOf([] { GWindow second; }),
              "GWindow: a program can have only one graphics window, and one was already created");
    // Closing does not make room for another window: the limit is one creation per program, not
    // one open window at a time.
    window->close();
    EXPECT_EQ(errorOf([] { GWindow third(10, 10); }),
              "GWindow: a program can have only one graphics window, and one was already created");
}

TEST_F(HeadlessWindow, DrawingAfterCloseHasNoEffect) {
    window->close();
    // The second call checks that closing a closed window does no harm.
    window->close();
    window->fillRect(0, 0, 10, 10);
    window->drawLine(0, 0, 10, 10);
    window->fillOval(0, 0, 10, 10);
    window->fillPolygon(Vector<GPoint>(3, GPoint(1, 1)));
    window->clear();
    window->repaint();
    // -1 means that there is no pixel to read. It is returned even for a position inside the
    // former image, while the window still reports its size.
    EXPECT_EQ(pcgraphics::getPixel(1, 1), -1);
    EXPECT_EQ(window->getWidth(), W);
}

// Tests here create their own windows, so this fixture opens none; one made in SetUp would use up
// the single window allowed.
class WindowSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        pcgraphics::useHeadlessBackend(true);
    }
    void TearDown() override {
        // Lifts the limit of one window again, without which the next test could not create its
        // own.
        pcgraphics::resetGraphicsForTesting();
    }
};

TEST_F(WindowSizeTest, ConstructorsRoundHalfUpAndRecordVisibility) {
    struct Case {
        // A function and not a finished window, because two windows may not exist in one program:
        // each is made in the loop after the previous one has been reset.
        std::function<GWindow*()> make;
        double width, height;
        bool visible;
    } cases[] = {
        {[] { return new GWindow(); }, 500, 300, true},
        {[] { return new GWindow(false); }, 500, 300, false},
        {[] { return new GWindow(650, 350); }, 650, 350, true},
        {[] { return new GWindow(100.4, 100.5); }, 100, 101, true},
        {[] { return new GWindow(7, 8, false); }, 7, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::unique_ptr<GWindow> w(c.make());
        EXPECT_EQ(w->getWidth(), c.width);
        EXPECT_EQ(w->getHeight(), c.height);
        EXPECT_EQ(w->isVisible(), c.visible);
        // The bottom right pixel is white only if the image really has the full size; outside it
        // getPixel would return -1. For 100.4 x 100.5 that pixel is (99, 100), as the height
        // rounds up to 101.
        EXPECT_EQ(pcgraphics::getPixel(static_cast<int>(c.width) - 1, static_cast<int>(c.height) - 1), WHITE);
        EXPECT_EQ(w->getColor(), "#000000");
        // The window is destroyed before the graphics state is reset, so its destructor still
        // finds the state it was created with.
        w.reset();
        pcgraphics::resetGraphicsForTesting();
    }
}

TEST_F(WindowSizeTest, ImpossibleSizesRaiseTheOffscreenError) {
    for (double size : {-10.0, 1e9}) {
        SCOPED_TRACE(size);
        // The constructor itself throws. The window created after this loop also shows that a
        // failed attempt does not count as the program's one window.
        EXPECT_EQ(errorOf([&] { GWindow w(size, 50); }), "Internal error: Can't create offscreen bitmap");
    }
    // Unlike a negative size, zero is accepted. The image has no pixels at all, so each shape must
    // cope with that and even (0, 0) reads as -1.
    GWindow empty(0, 0);
    empty.fillRect(0, 0, 5, 5);
    empty.drawLine(0, 0, 5, 5);
    empty.fillOval(0, 0, 5, 5);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(pcgraphics::getPixel(0, 0), -1);
}

TEST_F(WindowSizeTest, WindowNeedsTheProgramToBeInitialised) {
    // With this pointer null the constructor must refuse, even though SetUp has already chosen the
    // headless backend.
    programInstance = nullptr;
    EXPECT_EQ(errorOf([] { GWindow w; }), "KelverinVelloLib not initialized properly.");
}

}  // namespace
