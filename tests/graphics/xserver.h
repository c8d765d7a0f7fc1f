// xserver.h: a private Xvfb that a test may kill, to take the display away
// from a program while it runs.
#ifndef VELLO_TESTS_GRAPHICS_XSERVER_H
#define VELLO_TESTS_GRAPHICS_XSERVER_H

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Starts Xvfb on a display it picks itself and points DISPLAY at it; the
// pid, or -1 when it does not start.
inline pid_t startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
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

// The display dies at once, as when the X server crashes.
inline void killXvfb(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

#endif
