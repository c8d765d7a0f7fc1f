// shutdown.cpp: ending the process at once with the shutdown hooks run and the
// console closed. Reached from the main thread (end of input, normal end) or
// the graphics thread (the window menu's Exit).
#include "runtime/shutdown.h"

#include "runtime/console.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

#include "runtime/os/systemprocess.h"

namespace {

std::mutex hookLock;
std::vector<void (*)()>& hooks() {
    static std::vector<void (*)()>* list = new std::vector<void (*)()>();  // outlives static destructors
    return *list;
}
std::atomic<bool> hooksStarted{false};
std::atomic<bool> programEnding{false};
std::atomic<bool> lostOutputReported{false};

void writeError(const std::string& line) {
    os::writeStandardError(line + "\n");
}

[[noreturn]] void finish(int status, const std::string& message, bool closingLine = true) {
    // A second caller (another thread, or a hook calling back) does not wait
    // for the first: waiting could deadlock against a hook that joins it.
    if (!programEnding.exchange(true)) runShutdownHooks();
    if (os::onMainThread()) {
        // The main thread holds no stream's lock here: every stream the
        // program opened keeps its last output.
        std::fflush(nullptr);
    } else {
        // Another thread (File > Exit) may find stdin locked by a read on
        // the main thread, so only the two output streams, and only if free.
        // std::cout and std::cerr keep no buffer of their own (they are
        // synchronised with stdio), so flushing stdio's streams is all there is.
        os::flushStandardOutputUnlessBusy();
    }
    if (closingLine) {
        closeConsole();
    } else {
        restoreConsole();
    }
    if (reportLostConsoleOutput() && status == 0) status = 1;
    if (!message.empty()) writeError(message);
    os::endProcessNow(status);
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
    failProgram(std::string("Error: console input could not be read (") + os::errorText(reason != 0 ? reason : EIO) +
                ")");
}

bool consoleOutputLost() {
    return os::standardOutputFailed() || consoleCloseError() != 0;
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
    if (reason != 0) message += " (" + os::errorText(reason) + ")";
    writeError(message);
    return true;
}
