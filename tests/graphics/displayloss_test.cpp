// A display that goes away while the window is open ends the graphics thread;
// the main thread keeps drawing into the image and never hangs, nor does the
// process at exit. Run under TSan, it also shows Xlib's locks stay paired.
// The test starts and kills its own Xvfb.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "graphics/gwindow.h"
#include "graphics/pcgraphics/testing.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"

namespace {

// Starts Xvfb on a display it picks itself; returns its pid and sets DISPLAY.
pid_t startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and its line break in two writes and dies if the
    // pipe is gone before the second, so read up to the line break.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return -1;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

TEST(DisplayLossTest, GraphicsThreadEndsAndTheMainThreadGoesOn) {
    pid_t xvfb = startXvfb();
    ASSERT_GT(xvfb, 0);

    GWindow window(200, 100);
    ASSERT_TRUE(pcgraphics::graphicsThreadRunning());
    window.fillRect(0, 0, 50, 50);
    window.repaint();

    kill(xvfb, SIGKILL);
    waitpid(xvfb, nullptr, 0);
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
