// launch.cpp: a program started with chosen standard streams, for tests,
// through vello_harness's spawn.
#include "launch.h"

#include "harness/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A kind with no case of its own, the pipe among them, becomes a pipe.
harness::Stream harnessStream(Stream kind) {
    switch (kind) {
    case Stream::Closed: return harness::Stream::Closed;
    case Stream::DevNull: return harness::Stream::DevNull;
    case Stream::DevFull: return harness::Stream::DevFull;
    case Stream::Folder: return harness::Stream::Folder;
    default: return harness::Stream::Pipe;
    }
}

// Keeps the descriptor's other flags. With a blocking descriptor, a write larger than the pipe's
// free space would hold up run's loop, which must also drain the child's output.
void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

// A single loop feeds the child's input, collects both outputs and polls for its exit, so neither
// side can wait for ever on a full pipe. On a timeout it returns what was read so far without
// setting finished.
Outcome run(const Launch& launch, int timeoutSeconds) {
    signal(SIGPIPE, SIG_IGN);  // the test writes into pipes the child may close
    harness::Spawn how;
    how.argv = launch.argv;
    how.folder = launch.folder;
    how.environment = launch.env;
    how.in = harnessStream(launch.in);
    how.out = harnessStream(launch.out);
    how.err = harnessStream(launch.err);
    how.ownGroup = false;  // as a shell starts a command of a pipeline's job
    how.dieWithParent = false;
    how.ignoreSigpipe = launch.ignoreSigpipe;
    how.memoryLimit = launch.memoryLimit;
    harness::Spawned started;
    std::string error;
    Outcome outcome;
    if (!harness::spawn(how, started, error)) {
        // As a shell reports a command it cannot run.
        outcome.err = error + "\n";
        outcome.finished = true;
        // Builds a wait status, not a plain exit code, so callers can use WIFEXITED and
        // WEXITSTATUS as after a real exit.
        outcome.status = W_EXITCODE(127, 0);
        return outcome;
    }
    pid_t child = started.pid;
    int toChild = started.in;
    int fromOut = started.out;
    int fromErr = started.err;
    if (toChild >= 0) setNonBlocking(toChild);

    std::string pending = launch.input;
    size_t hugeLeft = launch.hugeLine;
    bool lineBreakLeft = launch.hugeLine > 0;
    // The huge line goes out in chunks of at most 65536 letters: a hugeLine of 100000 is sent as
    // 65536, then 34464, then the line break.
    const std::string letters(1 << 16, 'a');
    // With nothing to send, closing the pipe at once gives the child end of input.
    if (toChild >= 0 && pending.empty() && hugeLeft == 0) {
        close(toChild);
        toChild = -1;
    }
    auto start = std::chrono::steady_clock::now();
    bool reaped = false;
    while (true) {
        if (!reaped && waitpid(child, &outcome.status, WNOHANG) == child) reaped = true;
        // The exit alone is not enough: output may still sit in the pipes, so both must reach
        // their end or be closed here first.
        if (reaped && fromOut < 0 && fromErr < 0) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(timeoutSeconds)) {
            if (!reaped) {
                kill(child, SIGKILL);
                waitpid(child, &outcome.status, 0);
            }
            for (int fd : {toChild, fromOut, fromErr}) {
                if (fd >= 0) close(fd);
            }
            return outcome;
        }
        // Refill what goes to the child.
        if (toChild >= 0 && pending.empty()) {
            if (hugeLeft > 0) {
                size_t n = std::min(hugeLeft, letters.size());
                pending.assign(letters, 0, n);
                hugeLeft -= n;
            } else if (lineBreakLeft) {
                pending = "\n";
                lineBreakLeft = false;
            } else if (launch.endlessInput) {
                for (int i = 0; i < 1000; i++) pending += launch.input;
            }
        }
        std::vector<pollfd> polls;
        if (toChild >= 0) polls.push_back({toChild, POLLOUT, 0});
        if (fromOut >= 0) polls.push_back({fromOut, POLLIN, 0});
        if (fromErr >= 0) polls.push_back({fromErr, POLLIN, 0});
        // The child has closed its streams but still runs; without the sleep this would spin until
        // it exits.
        if (polls.empty()) {
            usleep(10000);
            continue;
        }
        // The 20 ms limit brings the loop back to the exit and deadline checks even when no pipe
        // is ready.
        poll(polls.data(), polls.size(), 20);
        for (const pollfd& p : polls) {
            if (p.revents == 0) continue;
            if (p.fd == toChild) {
                ssize_t n = write(toChild, pending.data(), pending.size());
                // A write may take only part of the text; the rest waits for the next round.
                if (n > 0) pending.erase(0, size_t(n));
                // A full pipe or an interrupted call is retried. Another error, such as EPIPE once
                // the child has closed its input, ends the feeding, as does running out of text.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) ||
                    (pending.empty() && hugeLeft == 0 && !lineBreakLeft && !launch.endlessInput)) {
                    close(toChild);
                    toChild = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t n = read(p.fd, buffer, sizeof buffer);
            std::string& sink = p.fd == fromOut ? outcome.out : outcome.err;
            // Appended before the readBeforeClosing check, so the output kept can exceed that
            // limit by up to one buffer.
            if (n > 0) sink.append(buffer, size_t(n));
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                close(p.fd);
                (p.fd == fromOut ? fromOut : fromErr) = -1;
            } else if (p.fd == fromOut && outcome.out.size() >= launch.readBeforeClosing) {
                close(fromOut);  // as `head -c1` does
                fromOut = -1;
            }
        }
    }
    // The child may exit without reading all its input, which leaves this end open.
    if (toChild >= 0) close(toChild);
    outcome.finished = true;
    return outcome;
}
