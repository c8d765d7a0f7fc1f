// Repaints on an X server without shared memory (as a remote one): the
// pixels travel through the connection instead, and the screen still shows
// the image exactly, whole and in part. The test starts its own Xvfb.
#include <gtest/gtest.h>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "screenimage.h"
#include "support/guiprocess.h"
#include "xserver.h"

namespace {

TEST(PlainPut, ScreenShowsTheImageWithoutSharedMemory) {
    pid_t xvfb = startXvfb(false);
    ASSERT_GT(xvfb, 0);
    {
        GWindow window(240, 160);
        std::string id = visibleWindow("Graphics Window", 5000);
        ASSERT_NE(id, "");
        auto differing = [&id] { return pixelsDifferingFromImage(id, 240, 160); };
        window.setColor("#2e8b57");
        window.fillOval(10, 10, 120, 80);
        window.setColor("Magenta");
        window.drawLine(3, 150, 230, 7);
        window.repaint();
        EXPECT_EQ(differing(), 0);
        window.setColor("Blue");
        window.fillRect(200, 100, 20, 30);
        window.repaint();
        EXPECT_EQ(differing(), 0);
    }
    pcgraphics::resetGraphicsForTesting();
    killXvfb(xvfb);
}

}  // namespace
