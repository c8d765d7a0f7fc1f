// headless_window.h: a fixture for pixel tests on the headless image: a
// fresh white W x H window for every case, the pixels it paints, and the
// platform reset after. Header only; link vello_internals.
#ifndef VELLO_TESTS_HEADLESS_WINDOW_H
#define VELLO_TESTS_HEADLESS_WINDOW_H

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

const int WHITE = 0xFFFFFF;

template <int Width, int Height>
class HeadlessWindowTest : public ::testing::Test {
protected:
    static constexpr int W = Width;
    static constexpr int H = Height;

    void SetUp() override {
        pcgraphics::useHeadlessBackend(true);
        window.reset(new GWindow(W, H));
    }
    void TearDown() override {
        window.reset();
        pcgraphics::resetGraphicsForTesting();
    }

    // The pixels that are not white.
    PixelSet painted() {
        PixelSet set;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                if (pcgraphics::getPixel(x, y) != WHITE) set.insert({x, y});
            }
        }
        return set;
    }

    // Every pixel of the image, top row first.
    std::vector<int> image() {
        std::vector<int> pixels;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) pixels.push_back(pcgraphics::getPixel(x, y));
        }
        return pixels;
    }

    std::unique_ptr<GWindow> window;
};

#endif
