// main.cpp: the process entry every program gets from VelloLib, behind the
// system's own entry function (os/<system>/). Sets up the
// console, runs applicationMain inside the error trap, then shows the exit
// prompt and closes the console; the exit status is 0 unless console output
// was lost.
#include "runtime/arguments.h"
#include "runtime/console.h"
#include "runtime/crashreport.h"
#include "runtime/entry.h"
#include "runtime/error.h"
#include "runtime/learner.h"
#include "runtime/messagebox.h"
#include "runtime/os/systemprocess.h"
#include "runtime/shutdown.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int applicationMain();

// Present only when this entry is linked: a program with its own main never
// links this file, and `error` tells such a program what to do.
extern "C" void velloEntryLinked() {}

namespace {

char instanceToken;

// An exception the trap does not catch still ends the program, with one
// line saying so; the terminal gets its colours and title back first. The
// abort is the plain one: that line already said what happened.
[[noreturn]] void terminateWithConsoleClosed() {
    reportUncaughtException();
    closeConsole();
    os::abortProcess();
}

// Standard error gets the text once: without a display there is no box, and
// the text is not written a second time in its place. A learner's debug
// build says on a second line where the learner's code called error.
void reportError(const std::string& text, const std::string& location) {
    std::cerr << text << std::endl;
    if (!location.empty()) std::cerr << "at " << location << std::endl;
    tryMessageBox("Error!", text, MessageBoxIcon::Error);
}

int mainWrapper() {
    applicationStarted = true;
    try {
        return applicationMain();
    } catch (ErrorException& e) {
        reportError("Error: " + e.getMessage(), errorLocation());
        return 1;
    } catch (std::exception& e) {
        // The standard library's failures (string::at, bad_alloc) read to a
        // learner as errors too, not as an abort.
        reportError(std::string("Error: ") + e.what(), "");
        return 1;
    }
}

// Runs when the entry's block is left, normally or by unwinding.
struct ConsoleCleanup {
    ~ConsoleCleanup() {
        // Output nobody got is reported, and there is no point in waiting.
        checkConsoleOutput();
        exitPrompt();
        runShutdownHooks();
        closeConsole();
    }
};

}  // namespace

// The system's entry (main, WinMain) hands over here at once.
int runVelloProgram(int argc, char** argv, void* instance) {
    programInstance = instance != nullptr ? instance : &instanceToken;
    recordProgramArguments(argc, argv);
    if (!initConsole()) {
        showLibraryWarning("VelloLib environment cannot initialize properly.  The program cannot run.");
        return 0;
    }
    installCrashReport();
    std::set_terminate(terminateWithConsoleClosed);
    {
        ConsoleCleanup cleanup;
        writeDebugOutput(
            "VelloLib: the \"no matching symbolic information\"messages\n"
            "        are normal and nothing to worry about.\n");
        mainWrapper();
    }
    noteNormalEnd();
    return reportLostConsoleOutput() ? 1 : 0;
}
