// xserver.h: a private Xvfb that a test may kill, to take the display away
// from a program while it runs. Started by vello_harness (tools/harness),
// which every test of this folder links.
#ifndef VELLO_TESTS_GRAPHICS_XSERVER_H
#define VELLO_TESTS_GRAPHICS_XSERVER_H

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/xsession.h"

// Starts Xvfb on a display it picks itself and points DISPLAY at it; the
// pid, or -1 when it does not start.
inline pid_t startXvfb() {
    harness::XvfbOptions options;
    options.width = 1024;
    options.height = 768;
    options.noReset = false;
    options.stopWithUs = false;  // killXvfb or the test's end stops it
    pid_t pid = -1;
    std::string display, error;
    if (!harness::startXvfb(options, pid, display, error)) {
        std::fprintf(stderr, "startXvfb: %s\n", error.c_str());
        return -1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    return pid;
}

// The display dies at once, as when the X server crashes.
inline void killXvfb(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

#endif
