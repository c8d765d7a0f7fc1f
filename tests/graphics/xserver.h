// xserver.h: a private Xvfb that a test may kill, to take the display away
// from a program while it runs. Started by vello_harness (tools/harness),
// which every test of this folder links.
#ifndef VELLO_TESTS_GRAPHICS_XSERVER_H
#define VELLO_TESTS_GRAPHICS_XSERVER_H

#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/xsession.h"

// Starts Xvfb on a display it picks itself and points DISPLAY at it; the
// pid, or -1 when it does not start.
inline pid_t startXvfb(bool sharedMemory = true) {
    harness::XvfbOptions options;
    options.sharedMemory = sharedMemory;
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

// Kills the server of `display` (":N") as killXvfb does, but keeps N taken:
// a killed server's number is free at once, and the next Xvfb any test on
// the machine starts takes the lowest free one. A program that looks the
// display up only after the kill (still starting) would then reach that
// server and the other test's input, such as its close button. Binding the
// number's abstract socket name keeps other servers off it (they need every
// listening socket of a number) and refuses the program's connection. The
// hold, or -1 when the name could not be taken, for releaseDisplayNumber.
inline int killXvfbKeepingItsNumber(pid_t pid, const std::string& display) {
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    std::string path = "/tmp/.X11-unix/X" + display.substr(display.find(':') + 1);
    std::memcpy(name.sun_path + 1, path.data(), path.size());  // sun_path[0] == 0: the abstract name
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    int hold = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    kill(pid, SIGKILL);
    // The name is free once the kernel has closed the dying server's sockets.
    // Tried without a pause from the kill on (not after waiting for the
    // server), so another server has next to no time to take it in between.
    bool taken = false;
    for (long tries = 0; hold >= 0 && !taken && tries < 5000000; tries++) {
        taken = bind(hold, reinterpret_cast<sockaddr*>(&name), length) == 0;
        if (!taken && errno != EADDRINUSE) break;
    }
    waitpid(pid, nullptr, 0);
    if (taken) return hold;
    std::fprintf(stderr, "killXvfbKeepingItsNumber: %s stays free: %s\n", display.c_str(), std::strerror(errno));
    if (hold >= 0) close(hold);
    return -1;
}

// Gives the number back once no program can still look the display up.
inline void releaseDisplayNumber(int& hold) {
    if (hold >= 0) close(hold);
    hold = -1;
}

#endif
