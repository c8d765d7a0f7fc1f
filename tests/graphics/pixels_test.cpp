// GWindow::getPixel and setPixel on the headless image: one pixel at the
// rounded place, in the current colour, marked changed; outside the image
// getPixel raises and setPixel does nothing, as drawing clips.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/gcolor.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "support/errorof.h"

namespace {

const int W = 120, H = 100;
const int WHITE = 0xFFFFFF;

class Pixels : public ::testing::Test {
protected:
    void SetUp() override {
        pcgraphics::useHeadlessBackend(true);
        window.reset(new GWindow(W, H));
        window->repaint();  // forgets the new image's changed area
    }
    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
    }

    // How many pixels are not white.
    int paintedCount() {
        int count = 0;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) count += pcgraphics::getPixel(x, y) != WHITE;
        }
        return count;
    }

    std::unique_ptr<GWindow> window;
};

TEST_F(Pixels, SetPixelColoursOnePixelAndMarksIt) {
    window->setColor("Red");
    window->setPixel(10, 20);
    EXPECT_EQ(pcgraphics::getPixel(10, 20), 0xFF0000);
    EXPECT_EQ(paintedCount(), 1);
    ASSERT_TRUE(pcgraphics::hasChangedArea());
    pcgraphics::PixelRect r = pcgraphics::changedArea();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 11);
    EXPECT_EQ(r.bottom, 21);
    // The corners are pixels too.
    window->setPixel(0, 0);
    window->setPixel(W - 1, H - 1);
    EXPECT_EQ(pcgraphics::getPixel(0, 0), 0xFF0000);
    EXPECT_EQ(pcgraphics::getPixel(W - 1, H - 1), 0xFF0000);
    // "" draws white, as every shape does.
    window->setColor("");
    window->setPixel(10, 20);
    EXPECT_EQ(pcgraphics::getPixel(10, 20), WHITE);
}

TEST_F(Pixels, GetPixelReadsWhatWasDrawnInTheFormOfColorNameToRGB) {
    EXPECT_EQ(window->getPixel(5, 5), WHITE);
    window->setColor("Blue");
    window->fillRect(10, 10, 5, 5);
    EXPECT_EQ(window->getPixel(10, 10), colorNameToRGB("Blue"));
    EXPECT_EQ(window->getPixel(14, 14), 0x0000FF);
    EXPECT_EQ(window->getPixel(15, 14), WHITE);
    window->setColor("#123456");
    window->setPixel(30, 40);
    EXPECT_EQ(window->getPixel(30, 40), 0x123456);
}

// Coordinates round half up like every other: -0.5 is column 0, 10.5 is 11.
TEST_F(Pixels, CoordinatesRoundHalfUp) {
    window->setColor("Black");
    window->setPixel(10.5, 19.49);
    EXPECT_EQ(pcgraphics::getPixel(11, 19), 0);
    EXPECT_EQ(paintedCount(), 1);
    EXPECT_EQ(window->getPixel(10.6, 18.5), 0);
    EXPECT_EQ(window->getPixel(10.49, 19), WHITE);
    window->setPixel(-0.5, W - 0.51);  // (0, 119) lies below the image: nothing
    EXPECT_EQ(paintedCount(), 1);
    window->setPixel(-0.5, H - 0.51);
    EXPECT_EQ(pcgraphics::getPixel(0, H - 1), 0);
}

struct Outside {
    double x, y;
    const char* written;  // how the error writes them
};

const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
const double INFINITE = std::numeric_limits<double>::infinity();

const Outside OUTSIDE[] = {
    {W, 0, "(120, 0)"},
    {0, H, "(0, 100)"},
    {-1, 0, "(-1, 0)"},
    {0, -1, "(0, -1)"},
    {119.5, 12.5, "(119.5, 12.5)"},
    {-0.75, 3, "(-0.75, 3)"},
    {1e20, 5, "(1e+20, 5)"},
    {NOT_A_NUMBER, 0, "(nan, 0)"},
    {5, -INFINITE, "(5, -inf)"},
};

TEST_F(Pixels, OutsideTheImageGetPixelRaisesAndSetPixelDoesNothing) {
    window->setColor("Red");
    for (const Outside& c : OUTSIDE) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(errorOf([&] { window->getPixel(c.x, c.y); }),
                  std::string("getPixel: ") + c.written + " is outside the window");
        window->setPixel(c.x, c.y);
        EXPECT_FALSE(pcgraphics::hasChangedArea());
    }
    EXPECT_EQ(paintedCount(), 0);
}

TEST_F(Pixels, AfterCloseGetPixelRaisesAndSetPixelDoesNothing) {
    window->close();
    EXPECT_EQ(errorOf([&] { window->getPixel(1, 1); }), "getPixel: the window is closed");
    window->setPixel(1, 1);
    EXPECT_EQ(pcgraphics::getPixel(1, 1), -1);
}

// The drawing thread's setPixel skips the lock; any other thread's takes it.
// Both leave the same pixels and mark the same area, whatever the order of
// places, colours, flushes and shapes between them.
struct Step {
    enum Kind { PIXEL, FLUSH, RECT } kind;
    double x, y;
    const char* colour;
};

struct Outcome {
    std::vector<int> pixels;
    pcgraphics::PixelRect changed;
    bool hasChanges;
};

const Step STEPS[] = {
    {Step::PIXEL, 3, 4, "Red"},
    {Step::PIXEL, 3.5, 4.49, "Red"},
    {Step::PIXEL, 100, 2, "Blue"},
    {Step::PIXEL, -1, 5, "Blue"},
    {Step::PIXEL, 5, NOT_A_NUMBER, "Blue"},
    {Step::FLUSH, 0, 0, ""},
    {Step::PIXEL, 50, 60, "#123456"},
    {Step::PIXEL, 49, 61, "#123456"},
    {Step::RECT, 70, 80, "Green"},
    {Step::PIXEL, 10, 90, "Green"},
    {Step::FLUSH, 0, 0, ""},
    {Step::FLUSH, 0, 0, ""},
    {Step::PIXEL, W - 1, H - 1, "Black"},
    {Step::PIXEL, 0, 0, "Black"},
    {Step::PIXEL, 60, 30, "Magenta"},
    {Step::FLUSH, 0, 0, ""},
    {Step::PIXEL, 1e20, 5, "Black"},
    {Step::PIXEL, 20, 20, "Orange"},
};

class SetPixelPaths : public Pixels, public ::testing::WithParamInterface<int> {
protected:
    // Runs STEPS up to `count` on this thread or on another one.
    Outcome run(int count, bool otherThread) {
        window->clear();
        window->repaint();
        auto steps = [&] {
            for (int i = 0; i < count; i++) {
                const Step& step = STEPS[i];
                window->setColor(step.colour);
                if (step.kind == Step::PIXEL) window->setPixel(step.x, step.y);
                if (step.kind == Step::RECT) window->fillRect(step.x, step.y, 3, 2);
                if (step.kind == Step::FLUSH) window->repaint();
            }
        };
        if (otherThread) {
            std::thread(steps).join();
        } else {
            steps();
        }
        Outcome o;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) o.pixels.push_back(pcgraphics::getPixel(x, y));
        }
        o.changed = pcgraphics::changedArea();
        o.hasChanges = pcgraphics::hasChangedArea();
        return o;
    }
};

TEST_P(SetPixelPaths, TheDrawingThreadsPathMatchesTheLockedOne) {
    Outcome own = run(GetParam(), false);
    Outcome locked = run(GetParam(), true);
    EXPECT_EQ(own.pixels, locked.pixels);
    ASSERT_EQ(own.hasChanges, locked.hasChanges);
    if (!own.hasChanges) return;
    EXPECT_EQ(own.changed.left, locked.changed.left);
    EXPECT_EQ(own.changed.top, locked.changed.top);
    EXPECT_EQ(own.changed.right, locked.changed.right);
    EXPECT_EQ(own.changed.bottom, locked.changed.bottom);
}

INSTANTIATE_TEST_SUITE_P(EveryPrefix, SetPixelPaths,
                         ::testing::Range(1, static_cast<int>(sizeof STEPS / sizeof STEPS[0]) + 1));

// After a flush the changed area starts again at the next pixel, so a small
// change after a big one repaints only itself.
TEST_F(Pixels, AfterAFlushTheChangedAreaStartsAtTheNextPixel) {
    window->setPixel(5, 5);
    window->setPixel(90, 80);
    pcgraphics::PixelRect r = pcgraphics::changedArea();
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 91);
    EXPECT_EQ(r.bottom, 81);
    window->repaint();
    EXPECT_FALSE(pcgraphics::hasChangedArea());
    window->setPixel(40, 30);
    window->setPixel(41, 30);
    r = pcgraphics::changedArea();
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 42);
    EXPECT_EQ(r.bottom, 31);
}

}  // namespace
