// A slow turtle on the real GTK window under Xvfb: the screen, read straight
// from the X server by a second thread while the turtle walks, shows each
// line before the next one is drawn, so the drawing grows as one watches;
// and fills, wide lines and the arrow as the screen shows them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/gturtle.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "support/guiprocess.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::string findWindow(const std::string& title) {
    return visibleWindow(title, 5000);
}

int windowHeight(const std::string& id) {
    int width = 0, height = 0;
    return windowSize(id, width, height) ? height : 0;
}

// What the server shows at two points of the window, sampled over time.
struct Sample {
    bool first, second;
};

class ScreenWatcher {
public:
    ScreenWatcher(const std::string& id, int x1, int y1, int x2, int y2)
        : thread([this, id, x1, y1, x2, y2] { watch(std::stoul(id), x1, y1, x2, y2); }) {}
    ~ScreenWatcher() {
        stop();
    }
    std::vector<Sample> stop() {
        done = true;
        if (thread.joinable()) thread.join();
        return samples;
    }

private:
    void watch(unsigned long window, int x1, int y1, int x2, int y2) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return;
        while (!done) {
            samples.push_back(Sample{isBlack(display, window, x1, y1), isBlack(display, window, x2, y2)});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        XCloseDisplay(display);
    }
    static bool isBlack(Display* display, unsigned long window, int x, int y) {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        bool black = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0;
        XDestroyImage(image);
        return black;
    }

    std::atomic<bool> done{false};
    std::vector<Sample> samples;
    std::thread thread;
};

class TurtleOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        pcgraphics::useHeadlessBackend(false);
    }
    void TearDown() override {
        pcgraphics::resetGraphicsForTesting();
    }
};

TEST_F(TurtleOnScreen, ASlowTurtleShowsEachLineBeforeTheNext) {
    GWindow window(200, 200);
    std::string id = findWindow("Graphics Window");
    ASSERT_NE(id, "");
    int menuHeight = windowHeight(id) - 200;
    window.repaint();
    GTurtle turtle(window);
    turtle.setSpeed(300);
    // Line 1 runs up from (100, 100) to (100, 60), line 2 right to (140, 60).
    ScreenWatcher watcher(id, 100, 80 + menuHeight, 120, 60 + menuHeight);
    auto start = std::chrono::steady_clock::now();
    turtle.forward(40);
    turtle.right(90);
    turtle.forward(40);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<Sample> samples = watcher.stop();

    EXPECT_GE(seconds, 0.6);
    ASSERT_FALSE(samples.empty());
    bool firstAlone = false;
    for (const Sample& s : samples) {
        firstAlone = firstAlone || (s.first && !s.second);
        // Never the second line without the first.
        EXPECT_FALSE(s.second && !s.first);
    }
    EXPECT_TRUE(firstAlone);
    EXPECT_TRUE(samples.back().first && samples.back().second);
}

// The colour the X server shows at one point of the window, as 0xRRGGBB.
int screenPixel(const std::string& id, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return -1;
    XImage* image = XGetImage(display, std::stoul(id), x, y, 1, 1, AllPlanes, ZPixmap);
    int rgb = image == nullptr ? -1 : static_cast<int>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    if (image != nullptr) XDestroyImage(image);
    XCloseDisplay(display);
    return rgb;
}

// A filled circle, a wide line and the arrow reach the screen; once hidden,
// the arrow's pixels on the screen are white again.
TEST_F(TurtleOnScreen, FillsWidthsAndTheArrowReachTheScreen) {
    GWindow window(200, 200);
    std::string id = findWindow("Graphics Window");
    ASSERT_NE(id, "");
    int menuHeight = windowHeight(id) - 200;
    GTurtle turtle(window);
    turtle.setColor("red");
    turtle.beginFill();
    turtle.circle(40);  // centre (60, 100)
    turtle.endFill();
    turtle.penUp();
    turtle.goTo(150, 190);
    turtle.penDown();
    turtle.setColor("blue");
    turtle.setPenWidth(5);
    turtle.forward(60);   // up to (150, 130), rows 148 to 152 wide
    turtle.showTurtle();  // tip at (150, 130), base around y = 142
    window.repaint();
    EXPECT_EQ(screenPixel(id, 60, 100 + menuHeight), 0xFF0000);
    EXPECT_EQ(screenPixel(id, 152, 160 + menuHeight), 0x0000FF);
    EXPECT_EQ(screenPixel(id, 146, 141 + menuHeight), 0x0000FF);  // the arrow, beside the line
    turtle.hideTurtle();
    window.repaint();
    EXPECT_EQ(screenPixel(id, 146, 141 + menuHeight), 0xFFFFFF);
    EXPECT_EQ(screenPixel(id, 152, 160 + menuHeight), 0x0000FF);
}

}  // namespace
