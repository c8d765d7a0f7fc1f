// The graphics library without GTK (vello_graphics_headless): a window is
// the image alone, with no warning and no thread, whatever the display; its
// message boxes go to standard error. That this binary links at all, and
// that it loads no GTK or GDK library (checked beside it in CMake), shows
// the platform core and the headless backend stand without GTK.
#include <gtest/gtest.h>

#include <string>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"

namespace {

TEST(HeadlessLibraryTest, WindowIsTheImageAlone) {
    static int token;
    applicationStarted = true;
    programInstance = &token;

    testing::internal::CaptureStderr();
    GWindow window(40, 30);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(pcgraphics::graphicsThreadState(), pcgraphics::ThreadState::NotStarted);
    EXPECT_TRUE(window.isVisible());
    window.setWindowTitle("Headless");
    EXPECT_EQ(window.getWindowTitle(), "Headless");

    window.setColor("Blue");
    window.drawLine(0, 5, 10, 5);
    window.fillOval(20, 10, 10, 10);
    EXPECT_EQ(pcgraphics::getPixel(9, 5), 0x0000FF);
    EXPECT_EQ(pcgraphics::getPixel(10, 5), 0xFFFFFF);
    EXPECT_EQ(pcgraphics::getPixel(25, 15), 0x0000FF);
    EXPECT_TRUE(pcgraphics::hasChangedArea());
    window.repaint();
    EXPECT_FALSE(pcgraphics::hasChangedArea());

    testing::internal::CaptureStderr();
    showMessageBox("Error!", "Error: x", MessageBoxIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!: Error: x\n");

    window.close();
    EXPECT_EQ(pcgraphics::getPixel(9, 5), -1);
}

}  // namespace
