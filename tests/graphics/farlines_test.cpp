// Lines with end points far outside the image, beyond the range where each
// coordinate is clamped: they keep their slope, so the pixels inside the image
// are those of the same line drawn at a modest scale. Headless image.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/platform.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"

namespace {

const int W = 200, H = 150;
const std::uint32_t INK = 0xFF000000u;

class FarLineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int token;
        programInstance = &token;
        applicationStarted = true;
        pcgraphics::useHeadlessBackend(true);
        window = new GWindow(W, H);
    }
    void SetUp() override {
        window->clear();
        window->setColor("Black");
    }
    // The image's pixels, 1 where black.
    static std::vector<int> inked() {
        std::vector<int> out(W * H);
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) out[y * W + x] = pcgraphics::getPixel(x, y) == 0;
        }
        return out;
    }
    // What the rasteriser draws for the line between these whole points.
    static std::vector<int> reference(int x0, int y0, int x1, int y1) {
        std::vector<std::uint32_t> pixels(W * H, 0);
        pcgraphics::rasterizeLine(pixels.data(), W, W, H, x0, y0, x1, y1, INK);
        std::vector<int> out(W * H);
        for (int i = 0; i < W * H; i++) out[i] = pixels[i] == INK;
        return out;
    }
    static GWindow* window;
};
GWindow* FarLineTest::window = nullptr;

TEST_F(FarLineTest, AFarLineKeepsItsSlope) {
    // Each far line and the same line at a thousandth of its length, whose
    // pixels inside the image are the same.
    const struct {
        double x0, y0, x1, y1;
        int rx0, ry0, rx1, ry1;
    } cases[] = {
        {0, 0, 2e9, 1e9, 0, 0, 2000, 1000},  // the slope 1/2, not 45 degrees
        {0, 0, 3e9, 1e9, 0, 0, 3000, 1000},
        {-2e9, -1e9, 100, 50, -2000, -1000, 100, 50},  // far start, the end pixel still left out
        {100, 149, 100 + 1e12, 149 - 3e12, 100, 149, 1100, -2851},
        {199, 0, 199 - 7e9, 7e9, 199, 0, -6801, 7000},
        {50, -1e15, 50, 1e15, 50, -1000, 50, 1000},    // straight down through the image
        {-1e300, 75, 1e300, 75, -1000, 75, 1000, 75},  // huge doubles: no overflow
        // Ends whose difference is beyond the largest double, in plain doubles.
        {-1.7e308, 75, 1.7e308, 75, -1000, 75, 1000, 75},
        {60, 1.7e308, 60, -1.7e308, 60, 1000, 60, -1000},
        {-1.7e308, 1.7e308, 1.7e308, 1.7e308, 0, 0, 0, 0},  // far below: nothing
        {0, 0, 2e9 + 1, 1e9, 0, 0, 2000, 1000},             // a slope of large terms
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.y0 << " - " << c.x1 << ", " << c.y1);
        SetUp();
        window->drawLine(c.x0, c.y0, c.x1, c.y1);
        std::vector<int> expected = reference(c.rx0, c.ry0, c.rx1, c.ry1);
        std::vector<int> got = inked();
        int differences = 0;
        for (int i = 0; i < W * H; i++) differences += got[i] != expected[i];
        EXPECT_EQ(differences, 0);
    }
    // The first case by its pixels: (2k, k), not (k, k).
    SetUp();
    window->drawLine(0, 0, 2e9, 1e9);
    EXPECT_EQ(pcgraphics::getPixel(100, 50), 0);
    EXPECT_EQ(pcgraphics::getPixel(100, 100), 0xFFFFFF);
}

TEST_F(FarLineTest, AFarLineThatMissesTheImageDrawsNothing) {
    window->drawLine(-1e10, -5e9, 1e10, -4e9);
    window->drawLine(3e9, 0, 3e9, 1e9);
    std::vector<int> got = inked();
    int count = 0;
    for (int v : got) count += v;
    EXPECT_EQ(count, 0);
}

}  // namespace
