// programrun.cpp: fork, exec and collect, with a deadline.
#include "programrun.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts a program with its three standard streams on pipes and gathers what it writes until both
// output pipes close or the deadline passes. One thread feeds the input and another polls the two
// outputs, so a full pipe on one side cannot stall the others, and the caller's thread stays free
// for `whileRunning`. Both threads are joined before the exit status is collected, because the
// collector decides whether the child was killed. Small helpers prepare the working folder and its
// files.
void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::string makeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarble-XXXXXX";
    // mkdtemp replaces the trailing X characters in place, so it needs a writable string, and
    // `pattern` then holds the real name. On failure the caller gets an empty string.
    if (!::mkdtemp(&pattern[0])) return "";
    return pattern;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

ProgramResult runProgram(const std::string& program, const std::string& folder, const std::string& input,
                         int timeoutSeconds, const std::function<void()>& whileRunning) {
    ProgramResult result;
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return result;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The duplicates on 0, 1 and 2 remain. If the child kept in[1] open, it would never see
        // the end of its own input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::signal(SIGPIPE, SIG_IGN);

    // Input is small; a program that stops reading early must not block us.
    std::thread feeder([fd = in[1], input]() {
        size_t done = 0;
        while (done < input.size()) {
            ssize_t n = ::write(fd, input.data() + done, input.size() - done);
            // With SIGPIPE ignored, writing to a program that has closed its input returns -1 and
            // ends the loop instead of ending the test.
            if (n <= 0) break;
            done += size_t(n);
        }
        ::close(fd);
    });

    bool killed = false;
    std::thread collector([&]() {
        int fds[2] = {out[0], err[0]};
        std::string* sinks[2] = {&result.out, &result.err};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (fds[0] >= 0 || fds[1] >= 0) {
            // The remaining time is worked out anew on each pass, so steady output cannot extend
            // the limit.
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                  std::chrono::steady_clock::now())
                               .count());
            if (left <= 0) {
                ::kill(pid, SIGKILL);
                killed = true;
                break;
            }
            pollfd polls[2];
            int count = 0;
            int which[2];
            for (int i = 0; i < 2; i++) {
                if (fds[i] < 0) continue;
                polls[count] = {fds[i], POLLIN, 0};
                // Closed pipes are left out of the poll list; `which` leads from an entry back to
                // its pipe and string.
                which[count++] = i;
            }
            // A timeout or an interrupted call goes back to the deadline check.
            if (::poll(polls, count, left) <= 0) continue;
            for (int j = 0; j < count; j++) {
                if (!(polls[j].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                ssize_t n = ::read(polls[j].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[which[j]]->append(buffer, size_t(n));
                } else {
                    // End of file or a read error closes this pipe, and the loop ends once both
                    // are closed.
                    closeIfOpen(fds[which[j]]);
                }
            }
        }
        closeIfOpen(fds[0]);
        closeIfOpen(fds[1]);
    });

    if (whileRunning) whileRunning();
    collector.join();
    feeder.join();
    int status = 0;
    if (!killed) {
        // Output closed; the process is ending. Still bound the wait.
        for (int i = 0; i < timeoutSeconds * 20; i++) {
            if (::waitpid(pid, &status, WNOHANG) == pid) break;
            ::usleep(50000);
            if (i == timeoutSeconds * 20 - 1) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
    }
    if (killed) {
        ::waitpid(pid, &status, 0);
        result.timedOut = true;
        return result;
    }
    // A child ended by a signal has no exit status and is reported as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
