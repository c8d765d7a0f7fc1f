// console.cpp: the console the program talks through: its set-up in order,
// its titles, the exit prompt and the small reporting helpers. What the
// system does for each step is in os/ (systemconsole.h). Main thread, except
// closeConsole, which any thread or handler may reach.
#include "runtime/console.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "runtime/messagebox.h"
#include "runtime/os/systemconsole.h"
#include "runtime/os/systemprocess.h"
#include "runtime/shutdown.h"

void* programInstance = nullptr;

namespace {

const char* const RUNNING_TITLE = "Korrin Vello Program";
const char* const EXIT_TITLE = "Press [Enter] to exit";
const char* const SETUP_CAPTION = "VelloLib application";

}  // namespace

void reopenClosedStandardStreams() {
    os::reopenClosedStandardStreams();
}

bool initConsole() {
    // Nothing may be held back: prompts must show before the program reads,
    // and printf and std::cout must interleave in program order.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::ios::sync_with_stdio(true);
    std::cin.tie(&std::cout);

    switch (os::openConsole()) {
    case os::ConsoleOpening::Opened: break;
    case os::ConsoleOpening::CannotCreate:
        showMessageBox(SETUP_CAPTION, "Can't create console window.", MessageBoxIcon::None);
        return false;
    case os::ConsoleOpening::CannotFind:
        showMessageBox(SETUP_CAPTION, "Can't find console window.", MessageBoxIcon::None);
        return false;
    }
    setConsoleTitle(RUNNING_TITLE);
    os::installConsoleCloseHandlers();
    setConsoleRows(20);
    return true;
}

void setConsoleTitle(std::string title) {
    os::setConsoleTitle(title);
}

void setConsoleRows(int rows) {
    os::setConsoleRows(rows);
}

void exitPrompt() {
    setConsoleTitle(EXIT_TITLE);
    // Whatever was typed ahead is not the answer to this prompt.
    os::discardTypedAhead();
    // Many terminals show no title at all. Written after the flush, so that
    // a key pressed once it shows is kept.
    if (os::consoleIsInteractive()) {
        std::fputs(EXIT_TITLE, stdout);
        std::fputs("\n", stdout);
    }
    // A read that failed is no Enter and no end of input either.
    errno = 0;
    if (std::getc(stdin) == EOF && std::ferror(stdin)) failConsoleInput(errno);
}

void closeConsole() {
    // Off the main thread (File > Exit, the close button) the main thread may
    // be blocked writing to a terminal nobody reads, and would keep the
    // restore waiting behind it for ever.
    os::closeConsoleOnce(!os::onMainThread());
}

void restoreConsole() {
    os::closeConsoleOnce(!os::onMainThread(), false);
}

void installAlternateSignalStack() {
    os::installAlternateSignalStack();
}

int consoleCloseError() {
    return os::consoleCloseError();
}

bool isWindowsNT(bool requireVersion4) {
    os::SystemVersion version = os::systemVersion();
    char note[64];
    std::snprintf(note, sizeof note, "Windows version: %d.%d\n", version.major, version.minor);
    writeDebugOutput(note);
    return version.windowsNT && (!requireVersion4 || version.major == 4);
}

void showLibraryWarning(const char* text) {
    showMessageBox(SETUP_CAPTION, text, MessageBoxIcon::Warning);
}

void logSystemError(const char* operation) {
    std::string reason = os::lastErrorText();
    writeDebugOutput(std::string("VelloLib: (FAIL)") + operation + ": " + reason);
}

void writeDebugOutput(const std::string& text) {
    os::writeDebugLog(text);
}
