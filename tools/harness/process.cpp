// process.cpp: fork, exec, the pipes and the pseudo-terminal. A process
// that starts programs this way forks from one thread at a time; the child
// does nothing but set up its streams before exec.
#include "process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would take a negative timeout as a wait without end.
int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// Setting the descriptor to -1 makes a second call harmless; otherwise it could close an unrelated
// file that had since been given the same number.
void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child: the descriptor that becomes standard stream `fd` (a fresh
// one, closed by the caller after dup2), or -1 for none.
int endFor(Stream kind, int fd, int pipeEnd) {
    switch (kind) {
    case Stream::Pipe: return dup(pipeEnd);
    case Stream::DevNull: return open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    case Stream::DevFull: return open("/dev/full", fd == 0 ? O_RDONLY : O_WRONLY);
    case Stream::Folder: return open("/", O_RDONLY | O_DIRECTORY);
    // Inherit, Closed and Output have nothing to open. The caller closes the stream for Closed,
    // and joins standard error to standard output for Output.
    default: return -1;
    }
}

}  // namespace

// A failed exec is reported through an extra close-on-exec pipe. If execv succeeds, the kernel
// closes the child's end and the parent reads end of file; if it fails, the child writes its errno
// there. That is how the parent can tell a program that could not start from one that started and
// ended at once.
bool spawn(const Spawn& how, Spawned& started, std::string& error) {
    started = Spawned();
    if (how.argv.empty() && !how.body) {
        error = "no program to start";
        return false;
    }
    int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    int master = -1, slave = -1, report[2] = {-1, -1};
    auto closeAll = [&] {
        for (auto& p : pipes) {
            closeIfOpen(p[0]);
            closeIfOpen(p[1]);
        }
        closeIfOpen(master);
        closeIfOpen(slave);
        closeIfOpen(report[0]);
        closeIfOpen(report[1]);
    };
    auto fail = [&](const std::string& what) {
        // The message is made before closeAll, since closing may change errno.
        error = what + ": " + std::strerror(errno);
        closeAll();
        return false;
    };
    // Standard error that follows standard output takes over its kind unless that is a pipe: with
    // out set to DevNull, err becomes DevNull too. With a pipe it stays Output, gets no pipe of
    // its own and is joined to descriptor 1 in the child.
    Stream kinds[3] = {how.in, how.out, how.err == Stream::Output && how.out != Stream::Pipe ? how.out : how.err};
    if (how.terminal) {
        winsize size;
        std::memset(&size, 0, sizeof size);
        size.ws_row = how.rows;
        size.ws_col = how.columns;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return fail("cannot open a pseudo-terminal");
        // openpty has no close-on-exec option, so the flag is set afterwards on both sides.
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
    } else {
        for (int fd = 0; fd < 3; fd++) {
            if (kinds[fd] == Stream::Pipe && pipe2(pipes[fd], O_CLOEXEC) != 0) return fail("cannot make a pipe");
        }
    }
    if (pipe2(report, O_CLOEXEC) != 0) return fail("cannot make a pipe");
    std::vector<char*> args;
    for (const std::string& a : how.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Taken before the fork so that the child can compare it with getppid. If the parent ended
    // before prctl took effect, the death signal would never come, so the child leaves by itself.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return fail("cannot start a process");
    if (pid == 0) {
        // Parent and child both make this call, so the group exists whichever of them runs first.
        // With a terminal, login_tty starts a new session, which brings its own group.
        if (how.ownGroup && !how.terminal) setpgid(0, 0);
        if (how.dieWithParent) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
        }
        if (how.terminal) {
            close(master);
            if (login_tty(slave) != 0) _exit(127);  // its own session, the terminal its controlling one
        } else {
            // All three ends are made before the first dup2, because dup2 closes whatever its
            // target number held, and that may be a pipe end still to be copied.
            int ends[3];
            for (int fd = 0; fd < 3; fd++) {
                ends[fd] = endFor(kinds[fd], fd, fd == 0 ? pipes[0][0] : pipes[fd][1]);
            }
            for (int fd = 0; fd < 3; fd++) {
                if (ends[fd] >= 0) dup2(ends[fd], fd);
            }
            for (int fd = 0; fd < 3; fd++) {
                // An end numbered 0 to 2 is itself in the place of a standard stream, so it is not
                // closed here.
                if (ends[fd] > 2) close(ends[fd]);
                if (kinds[fd] == Stream::Closed) close(fd);
            }
            // Sharing one pipe keeps the two streams in the order written. This has to follow the
            // loops above, which put the pipe on descriptor 1.
            if (how.err == Stream::Output && how.out == Stream::Pipe) dup2(1, 2);
        }
        // An ignored signal stays ignored across exec, so the default must be set explicitly in
        // case this process ignores SIGPIPE.
        signal(SIGPIPE, how.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        if (how.noCoreFiles) {
            struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
        }
        if (how.memoryLimit > 0) {
            struct rlimit limit = {how.memoryLimit, how.memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        for (const auto& l : how.limits) {
            struct rlimit limit = {l.second, l.first == RLIMIT_CPU ? l.second + 1 : l.second};
            setrlimit(l.first, &limit);
        }
        int failure = 0;
        if (how.body) {
            // No exec will close this end, so it is closed by hand; otherwise the parent would
            // wait in its read until the body had finished.
            closeIfOpen(report[1]);
            if (!how.folder.empty() && chdir(how.folder.c_str()) != 0) _exit(127);
            for (const std::string& entry : how.environment) putenv(strdup(entry.c_str()));
            // _exit skips the exit handlers and does not flush stdio, so buffered output copied
            // from the parent is not written twice. A body that uses stdio must flush it itself.
            _exit(how.body());
        }
        if (!how.folder.empty() && chdir(how.folder.c_str()) != 0) failure = errno;
        if (failure == 0) {
            // putenv keeps the pointer instead of copying the text, hence the strdup.
            for (const std::string& entry : how.environment) putenv(strdup(entry.c_str()));
            execv(args[0], args.data());
            failure = errno;
        }
        ssize_t ignored = ::write(report[1], &failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    if (how.ownGroup && !how.terminal) setpgid(pid, pid);
    // Our copies of the child's ends must go. While we held report[1], the read below would never
    // see end of file, and the same holds for the write ends of the output pipes later on.
    closeIfOpen(report[1]);
    closeIfOpen(slave);
    closeIfOpen(pipes[0][0]);
    closeIfOpen(pipes[1][1]);
    closeIfOpen(pipes[2][1]);
    int failure = 0;
    ssize_t n;
    do {
        // Blocks until the exec has succeeded (0 bytes, end of file) or failed (an errno value).
        n = read(report[0], &failure, sizeof failure);
    } while (n < 0 && errno == EINTR);
    closeIfOpen(report[0]);
    if (n == sizeof failure) {
        // The child is already on its way out; waiting for it here leaves no zombie behind.
        waitpid(pid, nullptr, 0);
        closeAll();
        error = "cannot start " + (how.argv.empty() ? std::string("a process") : how.argv[0]) + ": " +
                std::strerror(failure);
        return false;
    }
    started.pid = pid;
    if (how.terminal) {
        // Both fields hold the same descriptor, so the caller must close it just once.
        started.in = master;
        started.out = master;
    } else {
        started.in = pipes[0][1];
        started.out = pipes[1][0];
        started.err = pipes[2][0];
    }
    return true;
}

// Looks at least once, even with 0 ms, then again at intervals of at most 10 ms until the
// deadline.
bool waitForEnd(pid_t pid, int ms, int& status) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        int st = 0;
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            status = st;
            return true;
        }
        // Somebody else has reaped the process, or it was never our child. The result is true, but
        // status keeps the value the caller gave it.
        if (r < 0 && errno == ECHILD) return true;
        if (msLeft(deadline) == 0) return false;
        usleep(useconds_t(std::min(msLeft(deadline), 10)) * 1000);
    }
}

// May take a while: stop's default allows the program a second to end after SIGTERM.
Program::~Program() {
    stop();
}

bool Program::start(const std::vector<std::string>& argv, const std::string& folder,
                    const std::vector<std::string>& environment, std::string& error) {
    Spawn how;
    how.argv = argv;
    how.folder = folder;
    how.environment = environment;
    return start(how, error);
}

// Terminal and standard input settings in the Spawn are overridden, since write and closeInput
// work on a pipe. The captured output and status of an earlier run are cleared, while the listener
// and keptOutput stay.
bool Program::start(const Spawn& how, std::string& error) {
    Spawn piped = how;
    piped.terminal = false;
    piped.in = Stream::Pipe;
    Spawned s;
    ended = false;
    waitStatus = 0;
    out.clear();
    err.clear();
    dropped = 0;
    if (!spawn(piped, s, error)) return false;
    pid = s.pid;
    inFd = s.in;
    outFd = s.out;
    errFd = s.err;
    grouped = piped.ownGroup;
    // Lets write give up at its time limit when the pipe is full. The output pipes stay blocking,
    // as they are read just after poll has reported something.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
    return true;
}

void Program::pump(int ms) {
    if (outFd < 0 && errFd < 0) {
        // With nothing left to poll it still sleeps, so that loops such as those in stop do not
        // spin.
        if (ms > 0) usleep(useconds_t(ms) * 1000);
        return;
    }
    // poll skips negative descriptors, so a pipe that is already closed needs no special case.
    pollfd p[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (poll(p, 2, ms) <= 0) return;
    // Any event counts, a hang-up included: the read then returns 0 and readFrom closes the pipe.
    if (p[0].revents) readFrom(outFd, out, true);
    if (p[1].revents) readFrom(errFd, err, false);
}

void Program::readFrom(int& fd, std::string& sink, bool isOutput) {
    // What is there now, so a chatty program is seldom held up, but for at
    // most a few milliseconds: one that writes without end still lets the
    // caller's time limit hold.
    Clock::time_point until = Clock::now() + std::chrono::milliseconds(5);
    char buffer[65536];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (isOutput && listen) listen(buffer, size_t(n));
            sink.append(buffer, size_t(n));
            if (sink.size() > keptOutput) {
                // Cuts down to half the limit, so that a full buffer is not shifted on every read.
                // With a limit of 4194304 and 4200000 bytes held, 2102848 go and 2097152 stay.
                size_t cut = sink.size() - keptOutput / 2;
                sink.erase(0, cut);
                // Keeps dropped plus the size of out equal to all output received, which outputEnd
                // relies on.
                if (isOutput) dropped += cut;
            }
            pollfd again = {fd, POLLIN, 0};
            if (Clock::now() < until && poll(&again, 1, 0) > 0) continue;
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        // End of file or an error. The descriptor becomes -1, which reading() and pump take as
        // closed.
        closeIfOpen(fd);
        return;
    }
}

// This process must ignore or handle SIGPIPE for a broken pipe to come back as false; by default
// the signal would end it inside the write call. On false, part of the text may already have been
// delivered.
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
        if (n < 0 && errno != EAGAIN) return false;  // EPIPE: nobody reads any more
        if (msLeft(deadline) == 0) return false;
        // The pipe is full: keep the program's output flowing while it reads.
        pollfd p[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        poll(p, 3, std::min(msLeft(deadline), 50));
        // Without this, both sides could wait for ever, the program on its full output pipe and we
        // on its full input.
        if (p[1].revents || p[2].revents) pump(0);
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
    // waitpid hands out a status once, so it is stored and ended stops further calls. If something
    // else, such as stopAdopted, reaped the program first, the status is lost and 0 stands in for
    // it.
    if (r == pid || (r < 0 && errno == ECHILD)) {
        ended = true;
        waitStatus = r == pid ? st : 0;
        return false;
    }
    return true;
}

bool Program::finished() {
    // The end is checked before the last read, since a program that has ended can add nothing
    // after it.
    if (running()) return false;
    // A child the program left behind may hold the pipe open; what the
    // program itself wrote is in it already.
    if (outFd >= 0 || errFd >= 0) pump(0);
    return true;
}

std::string Program::howItEnded() const {
    // For a wrapper, statuses 129 to 159 are read as signals 1 to 31: status 139 is reported as
    // signal 11.
    if (statusCarriesSignal && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) > 128 &&
        WEXITSTATUS(waitStatus) < 128 + 32) {
        int sig = WEXITSTATUS(waitStatus) - 128;
        return "was killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
    }
    if (WIFEXITED(waitStatus)) return "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus)) {
        int sig = WTERMSIG(waitStatus);
        return "was killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
    }
    return "ended";
}

// Does not look for the end itself, so it stays false until running(), finished() or stop() has
// noticed it. A wrapper's 128 + N is compared as a plain status.
bool Program::exitedWith(int code) const {
    return ended && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code;
}

// Goes from mild to hard: end of input first, then SIGTERM, then SIGKILL. The loops keep pumping
// so that a program stuck on a full output pipe can get on and end.
void Program::stop(int graceMs) {
    closeInput();
    if (pid > 0 && running()) {
        // A negative number addresses the whole process group.
        pid_t target = grouped ? -pid : pid;
        if (graceMs > 0) {
            kill(target, SIGTERM);
            Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(graceMs);
            while (running() && msLeft(deadline) > 0) pump(20);
        }
        if (running()) {
            kill(target, SIGKILL);
            while (running()) pump(20);
        }
    }
    // Whatever the group left behind goes too.
    if (pid > 0 && grouped) kill(-pid, SIGKILL);
    // Closed last, because the loops above still read from them.
    closeIfOpen(outFd);
    closeIfOpen(errFd);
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
        // Skips entries that are not processes, such as "self", for which strtol gives 0.
        if (pid <= 0 || *end != '\0') continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
        std::stringstream text;
        text << in.rdbuf();
        std::string stat = text.str();
        // The name in parentheses may hold blanks and parentheses itself.
        size_t close = stat.rfind(')');
        // Also covers a process that ended after the folder was listed: its stat file can no
        // longer be read and the text is empty.
        if (close == std::string::npos) continue;
        // For "42 (a) b) S 7 1" the last parenthesis leaves " S 7 1", so the state is S and the
        // parent 7.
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
    // Orphans are then handed to this process instead of init, so childrenOf finds them by their
    // parent number. It also falls to us to reap them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// A running Program must be listed in spare, or it is killed and reaped here and its real status
// is lost to it.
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
        // Reaping matters for the loop too: a zombie still appears in /proc with us as parent and
        // would be found again in each round.
        for (pid_t child : victims) waitpid(child, nullptr, 0);
    }
}

}  // namespace harness
