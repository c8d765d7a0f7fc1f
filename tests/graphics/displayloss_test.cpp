// A display that goes away while the window is open ends the graphics thread;
// the main thread keeps drawing into the image and never hangs, nor does the
// process at exit, and a wait for events ends with an error. Run under TSan,
// it also shows Xlib's locks stay paired. The test starts and kills its own
// Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graphics/gevents.h"
#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"
#include "support/errorof.h"
#include "xserver.h"

namespace {

TEST(DisplayLossTest, GraphicsThreadEndsAndTheMainThreadGoesOn) {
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
    EXPECT_EQ(pcgraphics::graphicsThreadState(), pcgraphics::ThreadState::DisplayLost);
    window.setColor("Red");
    window.fillRect(100, 50, 10, 10);
    EXPECT_EQ(pcgraphics::getPixel(105, 55), 0xFF0000);
    EXPECT_EQ(errorOf([] { waitForClick(); }), "waitForClick: No event can come, because the display was lost");
    window.setWindowTitle("Gone");
    window.setVisible(false);
    window.repaint();
    window.close();
    EXPECT_EQ(pcgraphics::getPixel(105, 55), -1);
    // The loss is final: a box can no longer be shown and goes to standard error.
    testing::internal::CaptureStderr();
    showMessageBox("Error!", "Error: x", MessageBoxIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!: Error: x\n");
    EXPECT_EQ(pcgraphics::graphicsThreadState(), pcgraphics::ThreadState::DisplayLost);
}

}  // namespace
