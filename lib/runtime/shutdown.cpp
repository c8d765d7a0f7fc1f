// shutdown.cpp: ending the process at once with the shutdown hooks run and the
// console closed. Reached from the main thread (end of input, normal end) or
// the graphics thread (the window menu's Exit).
#include "runtime/shutdown.h"

#include "runtime/console.h"

#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex hookLock;
std::vector<void (*)()>& hooks() {
    static std::vector<void (*)()>* list = new std::vector<void (*)()>();  // outlives static destructors
    return *list;
}
std::atomic<bool> hooksStarted{false};
std::atomic<bool> programEnding{false};
std::atomic<bool> lostOutputReported{false};

// std::cout and std::cerr keep no buffer of their own (they are synchronised
// with stdio), so flushing stdio's streams is all there is. A stream another
// thread has locked is skipped: the main thread may sit in a read of standard
// input or a blocked write for ever, and stdout and stderr are unbuffered.
void flushUnlessBusy(FILE* stream) {
    if (ftrylockfile(stream) != 0) return;
    fflush_unlocked(stream);
    funlockfile(stream);
}

bool standardOutputFailed() {
    if (ftrylockfile(stdout) != 0) return false;
    bool failed = ferror_unlocked(stdout) != 0;
    funlockfile(stdout);
    return failed;
}

void writeError(const std::string& line) {
    std::string text = line + "\n";
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        left -= static_cast<size_t>(written);
    }
}

[[noreturn]] void finish(int status, const std::string& message, bool closingLine = true) {
    // A second caller (another thread, or a hook calling back) does not wait
    // for the first: waiting could deadlock against a hook that joins it.
    if (!programEnding.exchange(true)) runShutdownHooks();
    if (gettid() == getpid()) {
        // The main thread holds no stream's lock here: every stream the
        // program opened keeps its last output.
        std::fflush(nullptr);
    } else {
        // Another thread (File > Exit) may find stdin locked by a read on
        // the main thread, so only the two output streams, and only if free.
        flushUnlessBusy(stdout);
        flushUnlessBusy(stderr);
    }
    if (closingLine) {
        closeConsole();
    } else {
        restoreConsole();
    }
    if (reportLostConsoleOutput() && status == 0) status = 1;
    if (!message.empty()) writeError(message);
    ::_exit(status);
}

}  // namespace

void registerShutdownHook(void (*hook)()) {
    if (hook == nullptr) return;
    std::lock_guard<std::mutex> guard(hookLock);
    hooks().push_back(hook);
}

void runShutdownHooks() {
    if (hooksStarted.exchange(true)) return;
    std::vector<void (*)()> toRun;
    {
        std::lock_guard<std::mutex> guard(hookLock);
        toRun = hooks();
    }
    for (auto hook = toRun.rbegin(); hook != toRun.rend(); ++hook) (*hook)();
}

void endProgram(int status) {
    finish(status, "");
}

void exitProgram(int status) {
    finish(status, "", false);
}

void failProgram(const std::string& message) {
    finish(1, message);
}

void failConsoleInput(int reason) {
    failProgram(std::string("Error: console input could not be read (") + std::strerror(reason != 0 ? reason : EIO) +
                ")");
}

bool consoleOutputLost() {
    return standardOutputFailed() || consoleCloseError() != 0;
}

void checkConsoleOutput() {
    if (consoleOutputLost()) endProgram(1);
}

bool reportLostConsoleOutput() {
    if (!consoleOutputLost()) return false;
    if (lostOutputReported.exchange(true)) return true;
    // The console's final line break, written just before, met the same
    // refusal as the lost output, so its error names the cause.
    int reason = consoleCloseError();
    std::string message = "Error: console output could not be written";
    if (reason != 0) message += std::string(" (") + std::strerror(reason) + ")";
    writeError(message);
    return true;
}
