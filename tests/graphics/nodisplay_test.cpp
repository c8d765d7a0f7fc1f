// Without a display the window falls back to the image alone after the line
// that says so: drawing, sizes and colours still behave, nothing waits or
// crashes. Run with DISPLAY unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"

namespace {

TEST(NoDisplayTest, WindowWarnsAndDrawsIntoTheImage) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    // The cause, once; not the warning box that blames the message thread.
    testing::internal::CaptureStderr();
    GWindow window(80, 60);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VelloLib: no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set); the graphics "
              "window is not shown.\n");

    EXPECT_EQ(window.getWidth(), 80);
    EXPECT_EQ(window.getHeight(), 60);
    window.setColor("Green");
    window.fillRect(10, 10, 5, 5);
    EXPECT_EQ(pcgraphics::getPixel(12, 12), 0x00FF00);
    EXPECT_EQ(window.getColor(), "#00FF00");
    window.repaint();
    pause(1);
    EXPECT_FALSE(pcgraphics::graphicsThreadRunning());

    // A box cannot be shown either: its text goes to standard error.
    testing::internal::CaptureStderr();
    showMessageBox("Error!", "Error: x", MessageBoxIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!: Error: x\n");

    window.close();
    EXPECT_EQ(pcgraphics::getPixel(12, 12), -1);
}

// A display named but not there: the line names what was tried.
TEST(NoDisplayTest, TheLineNamesTheDisplayThatCouldNotBeOpened) {
    static int token;
    applicationStarted = true;
    programInstance = &token;
    pcgraphics::resetGraphicsForTesting();
    setenv("DISPLAY", ":9876", 1);
    setenv("WAYLAND_DISPLAY", "vello-missing-wayland", 1);
    testing::internal::CaptureStderr();
    GWindow window(40, 30);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VelloLib: no display could be opened (DISPLAY=:9876, WAYLAND_DISPLAY=vello-missing-wayland); the "
              "graphics window is not shown.\n");
    window.close();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
