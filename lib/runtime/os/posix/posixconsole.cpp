// posixconsole.cpp: the terminal the program runs in as its console. Runs on
// the main thread, except closeConsoleOnce and the signal handlers, which any
// thread may reach; they touch only atomics and buffers filled before the
// handlers were installed, and call only async-signal-safe functions (write,
// open, poll, sigaction, raise, clock_gettime).
#include "runtime/os/systemconsole.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "runtime/os/systemprocess.h"

namespace os {

namespace {

// The pieces of the terminal set-up: push the current title on the xterm title
// stack; select black on bright white and paint the screen with it from the
// cursor on, so that what is already on the screen (the learner's build
// output) stays where it was.
const char PUSH_TITLE[] = "\033[22;0t";
const char POP_TITLE[] = "\033[23;0t";
const char SET_COLOURS[] = "\033[30;107m";
const char PAINT_SCREEN[] = "\033[J";
const char RESET_COLOURS[] = "\033[0m";

// A fixed-size text that a signal handler may read.
struct Sequence {
    char bytes[320];
    size_t length = 0;

    void append(const char* text, size_t count) {
        if (count > sizeof bytes - length) count = sizeof bytes - length;
        std::memcpy(bytes + length, text, count);
        length += count;
    }
    void append(const char* text) {
        append(text, std::strlen(text));
    }
};

std::atomic<bool> consoleClosed{false};
// Chosen once by openConsole, before any signal handler is installed.
std::atomic<bool> outputIsTerminal{false};
std::atomic<bool> escapesAllowed{false};
std::atomic<int> closeWriteError{0};
// What closeConsoleOnce writes: the final line break, and before it what
// restores a styled terminal.
Sequence closeSequence = [] {
    Sequence plain;
    plain.append("\n");
    return plain;
}();
Sequence suspendSequence;  // the terminal as it was, while stopped
Sequence resumeSequence;   // set up again after a stop, without the title
// The title's sequence, twice, so a signal handler always reads a whole one.
Sequence titleSequences[2];
std::atomic<int> currentTitle{0};
// The terminal's own name, so that a signal handler can open it afresh and
// write without waiting; empty when it has none.
char terminalPath[256] = "";
// How long a signal handler waits for a terminal to take the restore.
const int SIGNAL_WRITE_LIMIT_MS = 250;

void logFailure(const char* operation) {
    writeDebugLog(std::string("VelloLib: (FAIL)") + operation + ": " + lastErrorText());
}

// Writes everything; false with errno set when the descriptor refuses.
bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool writeAll(int fd, const Sequence& sequence) {
    return writeAll(fd, sequence.bytes, sequence.length);
}

long long monotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The terminal opened again, on a descriptor that never waits: output stopped
// with Ctrl+S, or a terminal nobody reads, must not keep a signal from ending
// the program. A descriptor of its own, because making standard output
// non-blocking would make it so for the shell and every program that shares
// it. -1 when the terminal cannot be opened again.
int openTerminalWithoutWaiting() {
    if (terminalPath[0] == '\0') return -1;
    int fd = ::open(terminalPath, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened;
    struct stat output;
    if (::fstat(fd, &opened) != 0 || ::fstat(STDOUT_FILENO, &output) != 0 || opened.st_rdev != output.st_rdev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// For a signal handler: writes what standard output takes within a short
// limit and gives the rest up. Async-signal-safe. False with errno set when
// not all of it went out.
bool writeWithoutWaiting(const Sequence& sequence) {
    int own = openTerminalWithoutWaiting();
    // Otherwise standard output itself, written only when poll finds room,
    // which for a pipe is room for the whole sequence.
    int fd = own >= 0 ? own : STDOUT_FILENO;
    const char* data = sequence.bytes;
    size_t left = sequence.length;
    long long end = monotonicMs() + SIGNAL_WRITE_LIMIT_MS;
    int failure = EAGAIN;
    while (left > 0) {
        long long wait = end - monotonicMs();
        if (wait <= 0) break;
        struct pollfd ready = {fd, POLLOUT, 0};
        int found = ::poll(&ready, 1, static_cast<int>(wait));
        if (found < 0 && errno == EINTR) continue;
        if (found <= 0) break;
        if (!(ready.revents & POLLOUT)) {
            failure = EIO;
            break;
        }
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            failure = errno;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (own >= 0) ::close(own);
    if (left > 0) errno = failure;
    return left == 0;
}

// False when sigaction refused. Also called from the stop handler, so it
// reports nothing itself: logging is not async-signal-safe.
bool setHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    return sigaction(sig, &action, nullptr) == 0;
}

// What each signal did before our handler, to be done again once the console
// is closed: the default action, or a sanitizer's report.
struct sigaction previousActions[NSIG];

void onTerminatingSignal(int sig, siginfo_t* info, void*) {
    int savedErrno = errno;
    closeConsoleOnce(true);
    sigaction(sig, &previousActions[sig], nullptr);
    // A fault the processor raised comes back when its instruction runs
    // again. Any other signal is sent again: still blocked while this handler
    // runs, it is delivered as soon as the handler returns.
    bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
    if (!fault || info == nullptr || info->si_code <= 0) raise(sig);
    errno = savedErrno;
}

void onStopSignal(int sig) {
    int savedErrno = errno;
    bool styled = !consoleClosed.load();
    if (styled) writeWithoutWaiting(suspendSequence);
    setHandler(sig, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig);  // the process stops here until SIGCONT
    setHandler(sig, onStopSignal, SA_RESTART);
    if (styled && !consoleClosed.load()) {
        writeAll(STDOUT_FILENO, resumeSequence);
        writeAll(STDOUT_FILENO, titleSequences[currentTitle.load()]);
    }
    errno = savedErrno;
}

// A handler for each signal whose disposition is not "ignore" (a signal ignored
// by nohup or a parent stays ignored).
void installHandlers(std::initializer_list<int> signals, void (*handler)(int), int flags) {
    for (int sig : signals) {
        struct sigaction previous;
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        if (!setHandler(sig, handler, flags)) logFailure("sigaction");
    }
}

// What becomes of a handler that was there before ours. Chain: it runs after
// the close (a sanitizer's report on a crash, which ends the process anyway).
// Keep: it stays and ours is not installed, as the program's or a tool's own
// handler (a profiler's SIGPROF) may well go on with the program.
enum class Earlier { Chain, Keep };

void installTerminatingHandler(int sig, int flags, Earlier earlier) {
    struct sigaction& previous = previousActions[sig];
    if (sigaction(sig, nullptr, &previous) != 0) return;
    bool plain = !(previous.sa_flags & SA_SIGINFO);
    if (plain && previous.sa_handler == SIG_IGN) return;
    if (earlier == Earlier::Keep && !(plain && previous.sa_handler == SIG_DFL)) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onTerminatingSignal;
    action.sa_flags = flags | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(sig, &action, nullptr) != 0) logFailure("sigaction");
}

void installTerminatingHandlers(std::initializer_list<int> signals, int flags, Earlier earlier) {
    for (int sig : signals) installTerminatingHandler(sig, flags, earlier);
}

// A fault from running out of stack needs a stack of its own for its handler.
// Only the main thread gets one: that is where learners' recursion runs.
void installAlternateStack() {
    stack_t stack;
    if (sigaltstack(nullptr, &stack) == 0 && !(stack.ss_flags & SS_DISABLE)) return;  // a sanitizer's own
    const size_t size = size_t{64} * 1024;
    static char* area = static_cast<char*>(std::malloc(size));
    if (area == nullptr) return;
    stack.ss_sp = area;
    stack.ss_size = size;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0) logFailure("sigaltstack");
}

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Before every ordinary static initialiser, which may already open files.
__attribute__((constructor(101))) void guardStandardStreams() {
    reopenClosedStandardStreams();
}

}  // namespace

void installAlternateSignalStack() {
    installAlternateStack();
}

void reopenClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, as the lower ones are open.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

ConsoleOpening openConsole() {
    bool terminal = ::isatty(STDOUT_FILENO) == 1;
    const char* term = std::getenv("TERM");
    bool escapes = terminal && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
    bool colours = escapes && !environmentSet("NO_COLOR");
    outputIsTerminal.store(terminal);
    escapesAllowed.store(escapes);

    Sequence restore;
    if (colours) restore.append(RESET_COLOURS);
    if (escapes) restore.append(POP_TITLE);
    suspendSequence = restore;
    restore.append("\n");
    closeSequence = restore;
    if (escapes) resumeSequence.append(PUSH_TITLE);
    if (colours) resumeSequence.append(SET_COLOURS);

    if (escapes) {
        Sequence start = resumeSequence;
        if (colours) start.append(PAINT_SCREEN);
        writeAll(STDOUT_FILENO, start);
    }
    if (terminal && ::ttyname_r(STDOUT_FILENO, terminalPath, sizeof terminalPath) != 0) terminalPath[0] = '\0';
    return ConsoleOpening::Opened;
}

void installConsoleCloseHandlers() {
    installTerminatingHandlers({SIGINT, SIGHUP, SIGTERM, SIGQUIT}, 0, Earlier::Chain);
    if (!escapesAllowed.load()) return;
    // Only a styled terminal has anything to restore.
    installAlternateStack();
    installTerminatingHandlers({SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}, SA_ONSTACK, Earlier::Chain);
    // Every other signal whose default action ends the process.
    installTerminatingHandlers({SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGTRAP,
                                SIGSYS, SIGSTKFLT, SIGPOLL, SIGPWR},
                               0, Earlier::Keep);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) installTerminatingHandler(sig, 0, Earlier::Keep);
    installHandlers({SIGTSTP}, onStopSignal, SA_RESTART);
}

void setConsoleTitle(const std::string& title) {
    if (!escapesAllowed.load()) return;
    std::string sequence = "\033]0;" + title + "\007";
    // The copy a resume after Ctrl+Z sets again; a very long title is cut.
    int next = 1 - currentTitle.load();
    Sequence& kept = titleSequences[next];
    kept.length = 0;
    kept.append("\033]0;");
    kept.append(title.data(), std::min(title.size(), sizeof kept.bytes - 8));
    kept.append("\007");
    currentTitle.store(next);
    std::fflush(stdout);
    writeAll(STDOUT_FILENO, sequence.data(), sequence.size());
}

void setConsoleRows(int) {
    // An ordinary terminal has no such control.
}

bool consoleIsInteractive() {
    return outputIsTerminal.load();
}

void discardTypedAhead() {
    if (::isatty(STDIN_FILENO) == 1) ::tcflush(STDIN_FILENO, TCIFLUSH);
    __fpurge(stdin);
}

// A terminal that takes no output within the limit is no failed write: the
// program ends all the same, and only a real error is kept for the end's report.
void closeConsoleOnce(bool withoutWaiting, bool lineBreak) {
    if (consoleClosed.exchange(true)) return;
    int savedErrno = errno;
    Sequence close = closeSequence;
    if (!lineBreak) close.length--;  // the line break is its last byte
    bool written = withoutWaiting ? writeWithoutWaiting(close) : writeAll(STDOUT_FILENO, close);
    if (!written && !(withoutWaiting && errno == EAGAIN)) closeWriteError.store(errno != 0 ? errno : EIO);
    errno = savedErrno;
}

int consoleCloseError() {
    return closeWriteError.load();
}

}  // namespace os
