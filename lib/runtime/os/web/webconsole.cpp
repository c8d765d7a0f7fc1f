// webconsole.cpp: the page's console panel as the console of a program built
// for the browser. The program runs in a worker; the panel lives on the
// page's thread. Output goes through the ordinary descriptors 1 and 2 to the
// page; input comes from a shared area the page fills line by line and the
// worker's read of descriptor 0 waits on (webconsole.js). There are no
// signals here: the panel's Ctrl+C reaches the program through that area.
// Main thread of the program (the worker), except closeConsoleOnce, which
// any thread may reach.
#include "runtime/os/systemconsole.h"

#include <stdio_ext.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "runtime/os/systemprocess.h"

// The page's side (webconsole.js).
extern "C" {
void velloWebOpenConsole(void* area, int size);
void velloWebSetTitle(const char* title);
void velloWebDiscardInput();
// Called by the worker's read or write once the panel asked to interrupt.
void velloWebInterrupt();
}

namespace os {

namespace {

// Typed lines waiting for a read, as the page left them: a header of eight
// int32 words (lock, change count, bytes used, interrupt state, discard
// count) and then records of a length and its bytes, one per line or end
// of input.
alignas(8) unsigned char inputArea[64 * 1024];

std::atomic<bool> consoleClosed{false};
std::atomic<int> closeWriteError{0};

// The status a shell shows for a program ended by Ctrl+C (128 + SIGINT).
const int INTERRUPTED_STATUS = 130;

}  // namespace

void reopenClosedStandardStreams() {
    // The page's descriptors 0, 1 and 2 are always open.
}

ConsoleOpening openConsole() {
    velloWebOpenConsole(inputArea, static_cast<int>(sizeof inputArea));
    return ConsoleOpening::Opened;
}

void installConsoleCloseHandlers() {
    // Ctrl+C and the page being left come through the input area (velloWebInterrupt).
}

void setConsoleTitle(const std::string& title) {
    velloWebSetTitle(title.c_str());
}

void setConsoleRows(int) {
    // The panel grows with its text.
}

// The panel is no terminal: the program's output stays plain text, exactly
// what a pipe gets on Linux, and the page shows the title (the exit prompt
// among them) in its own title bar.
bool consoleIsInteractive() {
    return false;
}

void discardTypedAhead() {
    velloWebDiscardInput();
    __fpurge(stdin);
}

void closeConsoleOnce(bool) {
    // Writes to the page never wait on a reader and no signal handler gets
    // here, so standard output (unbuffered) serves.
    if (consoleClosed.exchange(true)) return;
    int savedErrno = errno;
    errno = 0;
    if (std::fputs("\n", stdout) == EOF) closeWriteError.store(errno != 0 ? errno : EIO);
    errno = savedErrno;
}

int consoleCloseError() {
    return closeWriteError.load();
}

// As SIGINT on Linux: the console is closed, no exit prompt, the program ends.
extern "C" void velloWebInterrupt() {
    closeConsoleOnce(false);
    endProcessNow(INTERRUPTED_STATUS);
}

}  // namespace os
