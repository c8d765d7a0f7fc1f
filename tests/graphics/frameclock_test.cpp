// The frame clock on the headless window, driven by the test clock: the
// program's elapsed time, and each frame's time from one shown picture
// (repaint or pause) to the next.
#include <gtest/gtest.h>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "support/headless_window.h"

namespace {

class FrameClock : public HeadlessWindowTest<40, 30> {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        pcgraphics::useTestClock(true);
    }
    void TearDown() override {
        pcgraphics::useTestClock(false);
        HeadlessWindowTest::TearDown();
    }
};

// Every case runs in a process of its own, so no frame has been shown yet.
TEST_F(FrameClock, FramesAreTimedFromOnePictureToTheNext) {
    EXPECT_EQ(getFrameTime(), 0);
    window->repaint();
    EXPECT_EQ(getFrameTime(), 0);  // one picture is no frame yet
    pcgraphics::advanceTestClock(16.5);
    window->repaint();
    EXPECT_EQ(getFrameTime(), 16.5);
    pcgraphics::advanceTestClock(40);
    EXPECT_EQ(getFrameTime(), 16.5);  // asking does not end a frame
    pause(0);
    EXPECT_EQ(getFrameTime(), 40);
    pcgraphics::advanceTestClock(5);
    window->close();
    window->repaint();  // a closed window shows nothing
    EXPECT_EQ(getFrameTime(), 40);
}

TEST_F(FrameClock, ElapsedTimeGoesWithTheClock) {
    double start = getElapsedTime();
    EXPECT_GE(start, 0);
    pcgraphics::advanceTestClock(1234.25);
    EXPECT_EQ(getElapsedTime() - start, 1234.25);
    pcgraphics::useTestClock(false);
    EXPECT_GE(getElapsedTime(), start);
}

}  // namespace
