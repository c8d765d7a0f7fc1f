// shutdown.cpp: ending the process at once with the shutdown hooks run and the
// console closed. Reached from the main thread (end of input, normal end) or
// the graphics thread (the window menu's Exit).
#include "runtime/shutdown.h"

#include "runtime/console.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

std::mutex hookLock;
std::vector<void (*)()>& hooks() {
    static std::vector<void (*)()>* list = new std::vector<void (*)()>();  // outlives static destructors
    return *list;
}
std::atomic<bool> hooksStarted{false};
std::atomic<bool> programEnding{false};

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
    // A second caller (another thread, or a hook calling back) does not wait
    // for the first: waiting could deadlock against a hook that joins it.
    if (!programEnding.exchange(true)) runShutdownHooks();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    closeConsole();
    ::_exit(status);
}
