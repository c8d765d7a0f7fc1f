// program.cpp: fork, exec and the pipes. Our own process stays single
// threaded, so fork is safe; the child dies with us (PR_SET_PDEATHSIG).
#include "program.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped to 0 because the result goes to poll, where a negative timeout means waiting forever.
// Fractions are cut, so 0.9 ms left already counts as 0.
int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

}  // namespace

Program::~Program() {
    stop();
}

bool Program::start(const std::vector<std::string>& argv, const std::string& folder,
                    const std::vector<std::string>& environment, std::string& error) {
    // Three pipes: the child's input, its output, and report, which tells whether exec worked. A
    // successful exec closes report's write end through O_CLOEXEC, so the parent reads end of
    // file; a failed chdir or exec sends its errno through it instead.
    int toChild[2], fromChild[2], report[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t parent = getpid();
    pid = fork();
    if (pid < 0) {
        error = std::string("cannot start a process: ") + std::strerror(errno);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], report[0], report[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        // Set here and again in the parent, so that the group exists whichever of the two runs
        // first; stop signals the whole group through -pid.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl. If it died before that,
        // getppid already names another process and the child leaves by itself.
        if (getppid() != parent) _exit(127);
        // The copies made by dup2 do not carry O_CLOEXEC, so 0, 1 and 2 survive exec while the
        // original descriptors close.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        dup2(fromChild[1], 2);
        // An ignored signal stays ignored across exec, so the default is put back for the program.
        signal(SIGPIPE, SIG_DFL);
        int failure = 0;
        if (chdir(folder.c_str()) != 0) failure = errno;
        if (failure == 0) {
            // putenv keeps the pointer it is given, hence the copy. Only the child's environment
            // changes.
            for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
            execv(args[0], args.data());
            failure = errno;
        }
        ssize_t ignored = ::write(report[1], &failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    setpgid(pid, pid);
    // The parent must drop the child's ends: an open report[1] would make the read below wait
    // forever, and an open fromChild[1] would keep pump from ever seeing end of file.
    close(toChild[0]);
    close(fromChild[1]);
    close(report[1]);
    int failure = 0;
    ssize_t n;
    do {
        n = read(report[0], &failure, sizeof failure);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    inFd = toChild[1];
    outFd = fromChild[0];
    // write relies on EAGAIN to notice a full pipe. outFd stays blocking, which is why pump polls
    // before it reads.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
    ended = false;
    out.clear();
    dropped = 0;
    if (n == sizeof failure) {
        // The child has already failed; stop reaps it and closes the remaining descriptors.
        error = "cannot start " + argv[0] + ": " + std::strerror(failure);
        stop();
        return false;
    }
    return true;
}

void Program::pump(int ms) {
    if (outFd < 0) {
        // With the output closed there is nothing to poll, and sleeping keeps loops that call pump
        // from spinning.
        if (ms > 0) usleep(useconds_t(ms) * 1000);
        return;
    }
    pollfd p = {outFd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    // What is there now, so a chatty program is seldom held up, but for at
    // most a few milliseconds: one that writes without end still lets the
    // caller's time limit hold.
    Clock::time_point until = Clock::now() + std::chrono::milliseconds(5);
    char buffer[65536];
    while (true) {
        ssize_t n = read(outFd, buffer, sizeof buffer);
        if (n > 0) {
            if (listen) listen(buffer, size_t(n));
            out.append(buffer, size_t(n));
            if (out.size() > KEPT_OUTPUT) {
                // Cutting to half the limit makes the costly erase rare. At 4 MiB + 100 bytes, cut
                // is 2 MiB + 100: 2 MiB stay, and dropped grows by cut so that offsets into the
                // whole output still hold.
                size_t cut = out.size() - KEPT_OUTPUT / 2;
                out.erase(0, cut);
                dropped += cut;
            }
            pollfd again = {outFd, POLLIN, 0};
            if (Clock::now() < until && poll(&again, 1, 0) > 0) continue;
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        // End of file or a read error; outFd at -1 marks the output as over for the other methods.
        close(outFd);
        outFd = -1;
        return;
    }
}

bool Program::write(const std::string& text, int ms) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    size_t done = 0;
    while (done < text.size()) {
        if (inFd < 0) return false;
        ssize_t n = ::write(inFd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EPIPE arrives here only if this process ignores or blocks SIGPIPE, whose default action
        // would end it.
        if (n < 0 && errno != EAGAIN) return false;  // EPIPE: nobody reads any more
        if (msLeft(deadline) == 0) return false;
        // The pipe is full: keep the program's output flowing while it reads.
        pollfd p[2] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}};
        // Without draining the output, both sides could block on full pipes. Once outFd is closed,
        // only the first entry is polled.
        poll(p, outFd >= 0 ? 2 : 1, std::min(msLeft(deadline), 50));
        if (outFd >= 0 && p[1].revents) pump(0);
    }
    return true;
}

void Program::closeInput() {
    if (inFd >= 0) close(inFd);
    inFd = -1;
}

bool Program::running() {
    if (pid <= 0 || ended) return false;
    int st;
    pid_t r = waitpid(pid, &st, WNOHANG);
    // waitpid hands out a status once, so ended guards against asking again. ECHILD means the
    // child was reaped elsewhere; its status is lost and 0 is stored.
    if (r == pid || (r < 0 && errno == ECHILD)) {
        ended = true;
        waitStatus = r == pid ? st : 0;
        return false;
    }
    return true;
}

bool Program::finished() {
    if (running()) return false;
    // A child the program left behind may hold the pipe open; what the
    // program itself wrote is in it already.
    if (outFd >= 0) pump(0);
    return true;
}

std::string Program::howItEnded() const {
    if (WIFEXITED(waitStatus)) return "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus)) {
        int sig = WTERMSIG(waitStatus);
        return "was killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
    }
    return "ended";
}

bool Program::exitedWith(int code) const {
    // Before the end is noticed waitStatus may still be 0, which looks like a clean exit; ended,
    // set by running, rules that out.
    return ended && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code;
}

void Program::stop() {
    // End of input comes first, then SIGTERM. Pumping during the wait lets a program blocked on a
    // full output pipe get on with ending, so the listener may still be called from here.
    closeInput();
    if (pid > 0 && running()) {
        kill(-pid, SIGTERM);
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(1000);
        while (running() && msLeft(deadline) > 0) pump(20);
        if (running()) {
            kill(-pid, SIGKILL);
            while (running()) pump(20);
        }
    }
    // Whatever the group left behind goes too.
    if (pid > 0) kill(-pid, SIGKILL);
    if (outFd >= 0) close(outFd);
    outFd = -1;
}

namespace {

// The children of `parent`, from /proc (every process's stat names its parent).
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // Skips entries that are not wholly a number, such as "self".
        if (pid <= 0 || *end != '\0') continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
        std::stringstream text;
        text << in.rdbuf();
        std::string stat = text.str();
        // The name in parentheses may hold blanks and parentheses itself.
        size_t close = stat.rfind(')');
        // A process may vanish between readdir and the open; its text is then empty and it is
        // passed over.
        if (close == std::string::npos) continue;
        // For "42 (a) b) S 7" the last parenthesis leaves " S 7", so state is S and ppid is 7.
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long ppid = 0;
        if (fields >> state >> ppid && ppid == parent) found.push_back(pid_t(pid));
    }
    closedir(proc);
    return found;
}

}  // namespace

void adoptOrphans() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// A running Program's id() belongs in spare if it is to live on; otherwise it is killed and its
// status taken here.
void stopAdopted(const std::vector<pid_t>& spare) {
    // Killing one may orphan its own children, which then become ours.
    for (int round = 0; round < 1000; round++) {
        std::vector<pid_t> victims;
        for (pid_t child : childrenOf(getpid())) {
            bool spared = false;
            for (pid_t s : spare) spared = spared || s == child;
            if (!spared) victims.push_back(child);
        }
        if (victims.empty()) return;
        for (pid_t child : victims) kill(child, SIGKILL);
        // Reaping is needed for the loop to finish: a killed but unreaped child still shows in
        // /proc with us as its parent.
        for (pid_t child : victims) waitpid(child, nullptr, 0);
    }
}
