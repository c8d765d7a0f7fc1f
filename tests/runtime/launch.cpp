// launch.cpp: a program started with chosen standard streams, for tests.
#include "launch.h"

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

int openFor(Stream kind, int fd) {
    switch (kind) {
    case Stream::DevNull: return open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    case Stream::DevFull: return open("/dev/full", fd == 0 ? O_RDONLY : O_WRONLY);
    case Stream::Folder: return open("/", O_RDONLY | O_DIRECTORY);
    default: return -1;
    }
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

Outcome run(const Launch& launch, int timeoutSeconds) {
    signal(SIGPIPE, SIG_IGN);  // the test writes into pipes the child may close
    int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    Stream kinds[3] = {launch.in, launch.out, launch.err};
    for (int fd = 0; fd < 3; fd++) {
        if (kinds[fd] == Stream::Pipe && pipe(pipes[fd]) != 0) std::perror("pipe");
    }
    pid_t child = fork();
    if (child == 0) {
        signal(SIGPIPE, launch.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        int ends[3];
        for (int fd = 0; fd < 3; fd++) {
            if (kinds[fd] == Stream::Pipe) {
                ends[fd] = dup(fd == 0 ? pipes[fd][0] : pipes[fd][1]);
            } else {
                ends[fd] = openFor(kinds[fd], fd);
            }
        }
        for (int fd = 0; fd < 3; fd++) {
            for (int side = 0; side < 2; side++) {
                if (pipes[fd][side] >= 0) close(pipes[fd][side]);
            }
        }
        for (int fd = 0; fd < 3; fd++) {
            if (ends[fd] >= 0) dup2(ends[fd], fd);
        }
        for (int fd = 0; fd < 3; fd++) {
            if (ends[fd] > 2) close(ends[fd]);
            if (kinds[fd] == Stream::Closed) close(fd);
        }
        if (launch.memoryLimit > 0) {
            struct rlimit limit = {launch.memoryLimit, launch.memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) _exit(126);
        for (const std::string& entry : launch.env) putenv(strdup(entry.c_str()));
        std::vector<char*> args;
        for (const std::string& a : launch.argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int toChild = pipes[0][1];
    int fromOut = pipes[1][0];
    int fromErr = pipes[2][0];
    for (int fd = 0; fd < 3; fd++) {
        int theirs = pipes[fd][fd == 0 ? 0 : 1];
        if (theirs >= 0) close(theirs);
    }
    if (toChild >= 0) setNonBlocking(toChild);

    Outcome outcome;
    std::string pending = launch.input;
    size_t hugeLeft = launch.hugeLine;
    bool lineBreakLeft = launch.hugeLine > 0;
    const std::string letters(1 << 16, 'a');
    if (toChild >= 0 && pending.empty() && hugeLeft == 0) {
        close(toChild);
        toChild = -1;
    }
    auto start = std::chrono::steady_clock::now();
    bool reaped = false;
    while (true) {
        if (!reaped && waitpid(child, &outcome.status, WNOHANG) == child) reaped = true;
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
        if (polls.empty()) {
            usleep(10000);
            continue;
        }
        poll(polls.data(), polls.size(), 20);
        for (const pollfd& p : polls) {
            if (p.revents == 0) continue;
            if (p.fd == toChild) {
                ssize_t n = write(toChild, pending.data(), pending.size());
                if (n > 0) pending.erase(0, size_t(n));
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
    if (toChild >= 0) close(toChild);
    outcome.finished = true;
    return outcome;
}
