// systemconsole.h: what the operating system does for the console: a terminal
// styled with escape sequences and closed by signal handlers (POSIX), or a
// console window of its own with a control handler (Windows). The runtime's
// console.cpp decides what is shown and when; this layer only does it.
// Main thread, except closeConsoleOnce, which any thread or handler may reach.
#ifndef VELLO_RUNTIME_OS_SYSTEMCONSOLE_H
#define VELLO_RUNTIME_OS_SYSTEMCONSOLE_H

#include <string>

namespace os {

// Why the console could not be opened.
enum class ConsoleOpening { Opened, CannotCreate, CannotFind };

// Gives any of the standard streams that is closed the null device, so that
// no file opened later lands on it and receives console text. Also run by
// the system layer itself before any static initialiser.
void reopenClosedStandardStreams();

// Makes the console ready for text: on a terminal the colours (black on
// bright white, painted from the cursor on) and the saved title; a console
// window of its own where the system has one. Decides once whether output is
// an interactive console and whether it may be styled.
ConsoleOpening openConsole();

// Sets the console's title; nothing where output is no interactive console.
void setConsoleTitle(const std::string& title);

// Asks for a console window showing rows + 1 rows, where the console has such control.
void setConsoleRows(int rows);

// Registers what ends the program from outside (Ctrl+C, hang-up, the close
// button, log-off, shut-down, and on a styled terminal crashes and Ctrl+Z):
// each closes the console once, then the system's default action follows.
void installConsoleCloseHandlers();

// True when standard output is an interactive console (not a pipe or a file).
bool consoleIsInteractive();

// Throws away input typed ahead, both the system's and the C library's buffer.
void discardTypedAhead();

// Restores the console and writes the final line break, once for the whole
// process, whoever gets there first. `withoutWaiting` (a handler, a thread
// other than the main one) gives up on a console that takes no output
// within a short limit instead of waiting for it. Without `lineBreak` only
// the restore is written (File > Exit, where the console is not closed).
void closeConsoleOnce(bool withoutWaiting, bool lineBreak = true);

// Gives the main thread an alternate signal stack unless it has one, so that
// a crash handler still runs when the stack has overflowed.
void installAlternateSignalStack();

// The system's error code of the final write when the console refused it; 0 otherwise.
int consoleCloseError();

}  // namespace os

#endif
