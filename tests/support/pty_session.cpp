// pty_session.cpp: a program on a pseudo-terminal, for tests, started by
// vello_harness's spawn.
#include "pty_session.h"

#include "harness/process.h"

#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// Steady clock, so a change of the system time during a test can't stretch or cut short a deadline
// computed from it.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    harness::Spawn how;
    how.argv = argv;
    how.environment = environment;
    how.terminal = true;
    how.noCoreFiles = true;  // SIGQUIT would leave core files
    how.dieWithParent = false;
    harness::Spawned started;
    std::string error;
    if (!harness::spawn(how, started, error)) {
        // As a child that could not exec.
        reaped = true;
        // Encodes exit code 127 in waitpid form (127 << 8 = 32512), so WEXITSTATUS works on it as
        // on a real status. With reaped set and master still -1, running() is false and waitExit()
        // returns this status without waiting.
        status = W_EXITCODE(127, 0);
        text = error + "\r\n";
        return;
    }
    child = started.pid;
    master = started.in;
}

PtySession::~PtySession() {
    // Once reaped, the pid may belong to another process, so it must not be signalled. The
    // blocking waitpid after SIGKILL keeps a zombie from staying behind.
    if (child > 0 && !reaped) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    if (master >= 0) close(master);
}

// True means "may try again", not "got data": a time-out and an interrupted read also return true,
// so callers keep their own deadline.
bool PtySession::readSome(int timeoutMs) {
    if (master < 0) return false;
    struct pollfd p = {master, POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    if (ready <= 0) return true;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<size_t>(n));
        return true;
    }
    if (n < 0 && errno == EINTR) return true;
    return false;  // EIO: no process has the terminal open any more
}

bool PtySession::waitFor(const std::string& wanted, int timeoutMs, size_t from) {
    long long end = nowMs() + timeoutMs;
    while (true) {
        if (text.size() >= from && text.find(wanted, from) != std::string::npos) return true;
        long long left = end - nowMs();
        if (left <= 0) return false;
        // Searches once more after the close, since the text may have come with earlier reads.
        if (!readSome(static_cast<int>(left))) return text.find(wanted, from) != std::string::npos;
    }
}

void PtySession::readFor(int ms) {
    long long end = nowMs() + ms;
    for (long long left = ms; left > 0; left = end - nowMs()) {
        if (!readSome(static_cast<int>(left))) return;
    }
}

void PtySession::send(const std::string& keys) {
    size_t done = 0;
    while (done < keys.size()) {
        // The terminal may accept part of the keys, so the rest is sent from where the write
        // stopped.
        ssize_t n = write(master, keys.data() + done, keys.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

bool PtySession::running() {
    if (reaped) return false;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) reaped = true;
    return !reaped;
}

int PtySession::waitExit(int timeoutMs) {
    long long end = nowMs() + timeoutMs;
    while (running()) {
        if (nowMs() >= end) return -1;
        // Reading between the checks keeps a program that fills the terminal from blocking before
        // it can end.
        readSome(20);
    }
    // The last bytes may still sit in the terminal after the program ended.
    while (readSome(50)) {
        // Stops once nothing is queued; a background process holding the terminal open would
        // otherwise keep this loop going, as readSome returns true on time-outs.
        struct pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
    }
    return status;
}
