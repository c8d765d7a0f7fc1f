// main.cpp: the process entry every program gets from VelloLib. Sets up the
// console, runs applicationMain inside the error trap, then shows the exit
// prompt and closes the console; the exit status is always 0.
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/messagebox.h"
#include "runtime/shutdown.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int applicationMain();

namespace {

char instanceToken;
std::terminate_handler previousTerminate = nullptr;

// An exception the trap does not catch still ends the program; the terminal
// gets its colours and title back first.
[[noreturn]] void terminateWithConsoleClosed() {
    closeConsole();
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

int mainWrapper() {
    applicationStarted = true;
    try {
        return applicationMain();
    } catch (ErrorException& e) {
        std::string text = "Error: " + e.getMessage();
        std::cerr << text << std::endl;
        showMessageBox("Error!", text, MessageBoxIcon::Error);
        return 1;
    }
}

// Runs when the entry's block is left, normally or by unwinding.
struct ConsoleCleanup {
    ~ConsoleCleanup() {
        exitPrompt();
        runShutdownHooks();
        closeConsole();
    }
};

}  // namespace

int main(int, char**) {
    programInstance = &instanceToken;
    if (!initConsole()) {
        showLibraryWarning("VelloLib environment cannot initialize properly.  The program cannot run.");
        return 0;
    }
    previousTerminate = std::set_terminate(terminateWithConsoleClosed);
    {
        ConsoleCleanup cleanup;
        writeDebugOutput(
            "VelloLib: the \"no matching symbolic information\"messages\n"
            "        are normal and nothing to worry about.\n");
        mainWrapper();
    }
    return 0;
}
