// console.cpp: the terminal as the program's console. Runs on the main thread,
// except closeConsole, which the signal handler and the graphics thread may
// also reach; it touches only an atomic flag and write(2).
#include "runtime/console.h"

#include "runtime/messagebox.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdio_ext.h>
#include <sys/utsname.h>
#include <syslog.h>
#include <termios.h>
#include <unistd.h>

void* programInstance = nullptr;

namespace {

const char* const RUNNING_TITLE = "Korrin Vello Program";
const char* const EXIT_TITLE = "Press [Enter] to exit";

// Push the current title on the xterm title stack, select black on bright white
// and paint the whole screen with it.
const char START_SEQUENCE[] = "\033[22;0t\033[30;107m\033[2J\033[H";
// Default colours, pop the title stack, and the final line break.
const char TERMINAL_CLOSE[] = "\033[0m\033[23;0t\n";
const char PLAIN_CLOSE[] = "\n";

std::atomic_flag consoleClosed = ATOMIC_FLAG_INIT;
// Chosen once by initConsole, before any signal handler is installed.
std::atomic<bool> outputIsTerminal{false};
int consoleRows = 20;

void writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
}

void onTerminatingSignal(int sig) {
    int savedErrno = errno;
    closeConsole();
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    // Still blocked while this handler runs: delivered, with the default
    // action, as soon as it returns.
    raise(sig);
    errno = savedErrno;
}

void installSignalHandlers() {
    for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) {
        struct sigaction previous;
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;  // e.g. nohup
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        if (sigaction(sig, &action, nullptr) != 0) logSystemError("sigaction");
    }
}

}  // namespace

bool initConsole() {
    // Nothing may be held back: prompts must show before the program reads,
    // and printf and std::cout must interleave in program order.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
    std::cin.tie(&std::cout);

    bool terminal = ::isatty(STDOUT_FILENO) == 1;
    outputIsTerminal.store(terminal);
    if (terminal) {
        writeAll(STDOUT_FILENO, START_SEQUENCE, sizeof START_SEQUENCE - 1);
        setConsoleTitle(RUNNING_TITLE);
    }
    installSignalHandlers();
    setConsoleRows(20);
    return true;
}

void setConsoleTitle(std::string title) {
    if (!outputIsTerminal.load()) return;
    std::string sequence = "\033]0;" + title + "\007";
    std::fflush(stdout);
    writeAll(STDOUT_FILENO, sequence.data(), sequence.size());
}

void setConsoleRows(int rows) {
    consoleRows = rows;
}

void exitPrompt() {
    setConsoleTitle(EXIT_TITLE);
    // Whatever was typed ahead is not the answer to this prompt.
    if (::isatty(STDIN_FILENO) == 1) ::tcflush(STDIN_FILENO, TCIFLUSH);
    __fpurge(stdin);
    std::getc(stdin);
}

void closeConsole() {
    if (consoleClosed.test_and_set()) return;
    if (outputIsTerminal.load()) {
        writeAll(STDOUT_FILENO, TERMINAL_CLOSE, sizeof TERMINAL_CLOSE - 1);
    } else {
        writeAll(STDOUT_FILENO, PLAIN_CLOSE, sizeof PLAIN_CLOSE - 1);
    }
}

bool isWindowsNT(bool requireVersion4) {
    (void)requireVersion4;
    struct utsname system;
    int major = 0;
    int minor = 0;
    if (::uname(&system) == 0) std::sscanf(system.release, "%d.%d", &major, &minor);
    char note[64];
    std::snprintf(note, sizeof note, "Windows version: %d.%d\n", major, minor);
    writeDebugOutput(note);
    return false;
}

void showLibraryWarning(const char* text) {
    showMessageBox("VelloLib application", text, MessageBoxIcon::Warning);
}

void logSystemError(const char* operation) {
    int code = errno;
    writeDebugOutput(std::string("VelloLib: (FAIL)") + operation + ": " + std::strerror(code));
}

void writeDebugOutput(const std::string& text) {
    ::syslog(LOG_USER | LOG_DEBUG, "%s", text.c_str());
}
