// The line width on the headless image: width 1 keeps every shape's pixels,
// a wider line is the round pen set down on each pixel of the one-pixel
// line (checked against a plain stamping of that pen), frames, ovals, arcs
// and polygon outlines widen around their one-pixel outline, and the width's
// range is checked.
#include <gtest/gtest.h>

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
#include "support/errorof.h"
#include "support/headless_window.h"

namespace {

class LineWidth : public HeadlessWindowTest<120, 100> {
protected:
    // What `draw` paints on a white image at the given width.
    PixelSet paintedBy(const std::function<void(GWindow&)>& draw, double width) {
        window->clear();
        window->setLineWidth(width);
        draw(*window);
        return painted();
    }
};

PixelSet area(int left, int top, int right, int bottom) {
    PixelSet set;
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) set.insert({x, y});
    }
    return set;
}

// The pen written out from its definition: offsets -before..after, the
// pixels whose centres lie within width/2 of the pen's centre.
std::vector<Pixel> referencePen(int width) {
    int before = (width - 1) / 2, after = width - 1 - before;
    double centre = (width - 1) / 2.0 - before;
    std::vector<Pixel> pen;
    for (int dy = -before; dy <= after; dy++) {
        for (int dx = -before; dx <= after; dx++) {
            double fx = dx - centre, fy = dy - centre;
            if (fx * fx + fy * fy <= width * width / 4.0) pen.push_back({dx, dy});
        }
    }
    return pen;
}

struct NamedShape {
    const char* name;
    std::function<void(GWindow&)> draw;
};

Vector<GPoint> triangle() {
    Vector<GPoint> points;
    points.add(GPoint(20, 80));
    points.add(GPoint(60, 15.4));
    points.add(GPoint(100.6, 70));
    return points;
}

const NamedShape SHAPES[] = {
    {"drawLine", [](GWindow& w) { w.drawLine(5, 7, 93, 61); }},
    {"drawPolarLine", [](GWindow& w) { w.drawPolarLine(60, 50, 40, 200); }},
    {"drawRect", [](GWindow& w) { w.drawRect(10, 12, 50, 30); }},
    {"drawOval", [](GWindow& w) { w.drawOval(10, 12, 70, 41); }},
    {"fillOval", [](GWindow& w) { w.fillOval(10, 12, 70, 41); }},
    {"drawCircle", [](GWindow& w) { w.drawCircle(60, 50, 33.3); }},
    {"thinOval", [](GWindow& w) { w.drawOval(30, 10, 1, 40); }},
    {"drawArc", [](GWindow& w) { w.drawArc(10, 10, 90, 80, 30, 200); }},
    {"fillArc", [](GWindow& w) { w.fillArc(10, 10, 90, 80, 30, 200); }},
    {"drawPolygon", [](GWindow& w) { w.drawPolygon(triangle()); }},
    {"fillPolygon", [](GWindow& w) { w.fillPolygon(triangle()); }},
    {"onePointPolygon", [](GWindow& w) { w.drawPolygon(Vector<GPoint>(1, GPoint(40, 40))); }},
};

// Width 1 after another width is the one-pixel shape of a fresh window
// (the pixel tables of drawing_test pin that down); a wider pen adds to
// it, covers it, and stays inside the changed area it marks.
TEST_F(LineWidth, EveryShapeIsUnchangedAtWidthOneAndGrowsAroundItsOutline) {
    std::vector<PixelSet> fresh;
    for (const NamedShape& shape : SHAPES) {
        window->clear();
        shape.draw(*window);
        fresh.push_back(painted());
    }
    for (std::size_t i = 0; i < fresh.size(); i++) {
        const NamedShape& shape = SHAPES[i];
        SCOPED_TRACE(shape.name);
        ASSERT_FALSE(fresh[i].empty());
        PixelSet wide = paintedBy(shape.draw, 5);
        EXPECT_EQ(paintedBy(shape.draw, 1), fresh[i]);
        for (const Pixel& px : fresh[i]) EXPECT_EQ(wide.count(px), 1u) << px.first << "," << px.second;
        EXPECT_GT(wide.size(), fresh[i].size());

        window->clear();
        window->setLineWidth(5);
        pcgraphics::flushDirtyRegion();
        shape.draw(*window);
        pcgraphics::PixelRect r = pcgraphics::changedArea();
        for (const Pixel& px : painted()) {
            EXPECT_TRUE(px.first >= r.left && px.first < r.right && px.second >= r.top && px.second < r.bottom)
                << px.first << "," << px.second;
        }
    }
}

TEST_F(LineWidth, StraightLinesCoverABandCentredOnTheOnePixelLine) {
    struct Case {
        const char* name;
        double width;
        double x0, y0, x1, y1;
        PixelSet expected;
    } cases[] = {
        // Columns 10-29 at width 1; the pen adds one on each side at width 3.
        {"horizontal width 3", 3, 10, 20, 30, 20, area(9, 19, 31, 22)},
        {"horizontal width 2 grows downwards", 2, 10, 20, 30, 20, area(10, 20, 31, 22)},
        {"vertical width 3", 3, 40, 60, 40, 30, area(39, 30, 42, 62)},
        {"rounded width 2.5 is 3", 2.5, 10, 20, 30, 20, area(9, 19, 31, 22)},
        {"a point draws nothing", 7, 50, 50, 50.2, 49.9, PixelSet()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paintedBy([&](GWindow& w) { w.drawLine(c.x0, c.y0, c.x1, c.y1); }, c.width), c.expected);
    }
    // Width 5: the pen's corners are cut, so the ends are round.
    PixelSet five = paintedBy([](GWindow& w) { w.drawLine(20, 50, 60, 50); }, 5);
    EXPECT_EQ(five.count({18, 50}), 1u);
    EXPECT_EQ(five.count({18, 48}), 0u);
    EXPECT_EQ(five.count({40, 48}) + five.count({40, 52}), 2u);
    EXPECT_EQ(five.count({40, 47}) + five.count({40, 53}), 0u);
}

// The wide rasteriser against the pen stamped on each pixel of the one-pixel
// line in a larger image, so clipping at every edge and far outside is
// checked too.
TEST(WideLineRasterizerTest, IsTheRoundPenOnEveryPixelOfTheOnePixelLine) {
    const int w = 40, h = 30, margin = 120;
    const int bigW = w + 2 * margin, bigH = h + 2 * margin;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(bigW) * bigH), small(static_cast<std::size_t>(w) * h);
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> coordinate(-margin + 20, w + margin - 21);
    std::uniform_int_distribution<int> widths(1, 24);
    for (int trial = 0; trial < 3000; trial++) {
        int width = widths(random);
        int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
        if (trial % 7 == 0) y1 = y0;   // some horizontal
        if (trial % 11 == 0) x1 = x0;  // and vertical lines
        std::fill(line.begin(), line.end(), 0u);
        std::fill(small.begin(), small.end(), 0u);
        pcgraphics::rasterizeLine(line.data(), bigW, bigW, bigH, x0 + margin, y0 + margin, x1 + margin, y1 + margin,
                                  1u);
        pcgraphics::setLineWidth(0, width);
        pcgraphics::rasterizeWideLine(small.data(), w, w, h, x0, y0, x1, y1, 1u);
        std::vector<std::uint32_t> expected(small.size(), 0u);
        std::vector<Pixel> pen = referencePen(width);
        for (int y = 0; y < bigH; y++) {
            for (int x = 0; x < bigW; x++) {
                if (line[static_cast<std::size_t>(y) * bigW + x] == 0) continue;
                for (const Pixel& d : pen) {
                    int px = x - margin + d.first, py = y - margin + d.second;
                    if (px >= 0 && py >= 0 && px < w && py < h) expected[static_cast<std::size_t>(py) * w + px] = 1u;
                }
            }
        }
        ASSERT_EQ(small, expected) << "line " << x0 << "," << y0 << " to " << x1 << "," << y1 << " width " << width;
    }
    pcgraphics::setLineWidth(0, 1);
}

TEST_F(LineWidth, FramesKeepSquareCorners) {
    // The one-pixel frame of x 10-29, y 10-24, widened by one on each side.
    PixelSet expected = area(9, 9, 31, 26);
    for (const Pixel& px : area(12, 12, 28, 23)) expected.erase(px);
    EXPECT_EQ(paintedBy([](GWindow& w) { w.drawRect(10, 10, 20, 15); }, 3), expected);
    // A frame narrower than its pen is one solid band.
    EXPECT_EQ(paintedBy([](GWindow& w) { w.drawRect(50, 50, 2, 2); }, 4), area(49, 49, 54, 54));
}

TEST_F(LineWidth, OvalOutlinesAreCentredOnTheOnePixelOutline) {
    // The one-pixel circle meets row 50 in column 30; width 5 covers 28-32.
    PixelSet ring = paintedBy([](GWindow& w) { w.drawCircle(60, 50, 30); }, 5);
    for (int x = 20; x < 60; x++) {
        EXPECT_EQ(ring.count({x, 50}), (x >= 28 && x <= 32) ? 1u : 0u) << x;
    }
    // The inside of an outline stays as it was; a filled oval has no gap.
    EXPECT_EQ(ring.count({60, 50}), 0u);
    PixelSet disc = paintedBy([](GWindow& w) { w.fillCircle(60, 50, 30); }, 5);
    EXPECT_EQ(disc.count({60, 50}), 1u);
    for (const Pixel& px : ring) EXPECT_EQ(disc.count(px), 1u) << px.first << "," << px.second;
}

TEST_F(LineWidth, PolygonOutlinesAreTheirWideEdges) {
    Vector<GPoint> points = triangle();
    PixelSet edges = paintedBy(
        [&](GWindow& w) {
            for (int i = 0; i < points.size(); i++) w.drawLine(points[i], points[(i + 1) % points.size()]);
        },
        4);
    EXPECT_EQ(paintedBy([&](GWindow& w) { w.drawPolygon(points); }, 4), edges);
    PixelSet inside = paintedBy([&](GWindow& w) { w.fillPolygon(points); }, 1);
    PixelSet filled = paintedBy([&](GWindow& w) { w.fillPolygon(points); }, 4);
    PixelSet both = edges;
    both.insert(inside.begin(), inside.end());
    EXPECT_EQ(filled, both);
}

TEST_F(LineWidth, WidthIsCheckedRoundedAndKept) {
    EXPECT_EQ(window->getLineWidth(), 1);
    window->setLineWidth(2.5);
    EXPECT_EQ(window->getLineWidth(), 3);
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {0.0, 0.99, -3.0, 10000.5, 1e300, std::nan(""), inf, -inf}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf([&] { window->setLineWidth(bad); }), "setLineWidth: width must be from 1 to 10000 pixels");
        EXPECT_EQ(window->getLineWidth(), 3);
    }
    window->setLineWidth(10000);
    EXPECT_EQ(window->getLineWidth(), 10000);
    // The widest pen over the whole image costs one pass over it.
    window->drawLine(-50, 50, 200, 50);
    EXPECT_EQ(pcgraphics::getPixel(0, 0), 0);
    EXPECT_EQ(pcgraphics::getPixel(W - 1, H - 1), 0);
    window->setLineWidth(1);
    // The colour and width do not disturb each other; clear keeps the width.
    window->setColor("red");
    window->clear();
    EXPECT_EQ(window->getLineWidth(), 1);
}

}  // namespace
