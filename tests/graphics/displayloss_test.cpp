// A display that goes away while the window is open ends the graphics thread;
// the main thread keeps drawing into the image and never hangs, and a wait
// for events ends with an error. The test starts and kills its own Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "support/errorof.h"
#include "xserver.h"

namespace {

TEST(DisplayLossTest, GraphicsThreadEndsAndTheMainThreadGoesOn) {
    static int token;
    applicationStarted = true;
    programInstance = &token;
    pid_t xvfb = startXvfb();
    ASSERT_GT(xvfb, 0);

    GWindow window(200, 100);
    ASSERT_TRUE(pcgraphics::graphicsThreadRunning());
    window.fillRect(0, 0, 50, 50);
    window.repaint();

    killXvfb(xvfb);
    // Keep drawing and asking for repaints until the graphics thread notices.
    for (int i = 0; i < 200 && pcgraphics::graphicsThreadRunning(); i++) {
        window.drawLine(0, i % 100, 199, i % 100);
        window.repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(pcgraphics::graphicsThreadRunning());
    window.setColor("Red");
    window.fillRect(100, 50, 10, 10);
    EXPECT_EQ(pcgraphics::getPixel(105, 55), 0xFF0000);
    EXPECT_EQ(errorOf([] { waitForClick(); }), "waitForClick: No event can come, because the display was lost");
    window.setWindowTitle("Gone");
    window.setVisible(false);
    window.repaint();
    window.close();
    EXPECT_EQ(pcgraphics::getPixel(105, 55), -1);
}

}  // namespace
