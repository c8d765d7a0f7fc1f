/// \file
/// console.h: the console the program talks through, which on Linux is the
/// terminal it runs in. When standard output is a terminal the console gets the
/// title "Korrin Vello Program", black text on bright white, and at the end the
/// title "Press [Enter] to exit"; otherwise no escape sequence is ever written.
/// Terminal conventions are kept: with TERM unset, empty or "dumb" no escape
/// sequence is written either, and with NO_COLOR set (not empty) the colours
/// stay as they are while the titles still change.
/// Also the two small reporting helpers shared by start-up and graphics.
#ifndef VELLO_RUNTIME_CONSOLE_H
#define VELLO_RUNTIME_CONSOLE_H

#include <string>

/// Non-null once the entry point has run; the graphics layer refuses to open a
/// window while it is null.
extern void* programInstance;

/// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so that no
/// file or socket opened later (the display connection) takes its place and
/// receives console text. The entry runs it before any static initialiser.
void reopenClosedStandardStreams();

/// Sets up the console: unbuffered standard streams kept in step with stdio,
/// title and colours when standard output is a terminal (the screen painted
/// from the cursor on: what was on it stays where it was), and the signal
/// handlers for SIGINT, SIGHUP, SIGTERM and SIGQUIT that close the console
/// before the default action ends the process. On a styled terminal a crash
/// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) closes it the same way before the
/// signal ends the process as it would have (same status, core dump if
/// enabled; a sanitizer's handler, if one was there, still reports); the main
/// thread gets an alternate signal stack so that a stack overflow is caught
/// too. So does every other signal whose default action ends the process
/// (SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
/// SIGTRAP, SIGSYS, SIGSTKFLT, SIGPOLL, SIGPWR, the real-time signals) while
/// it has that default action: a handler the program installed stays.
/// SIGPIPE: a console-only program writing into a pipe whose reader has gone
/// (`fangs-demo | head -1`) ends by SIGPIPE, quietly, as other commands do.
/// Once the graphics layer has started (the first GWindow or message box)
/// SIGPIPE is ignored, as the toolkit's D-Bus connections need: the failed
/// write then ends the program with "Error: console output could not be
/// written (Broken pipe)" on standard error and status 1.
/// Ctrl+Z (SIGTSTP) gives the terminal its colours and title back while the
/// program is stopped and sets them again when it goes on (the screen is not
/// painted again). A signal never waits for a terminal that takes no output
/// (stopped with Ctrl+S, or nobody reading): what it cannot write within a
/// quarter of a second is given up. True on success.
bool initConsole();

/// Gives the main thread an alternate signal stack unless it has one, so that
/// a handler can still run when the stack has overflowed. initConsole does it
/// for a styled terminal, the crash report for every program.
void installAlternateSignalStack();

/// Sets the terminal's title (nothing happens when standard output is not a terminal).
void setConsoleTitle(std::string title);

/// Asks for a console window showing rows + 1 rows; an ordinary terminal has no
/// such control, so there it changes nothing.
void setConsoleRows(int rows);

/// The end-of-program wait: title "Press [Enter] to exit", input typed ahead
/// discarded, then one character read. Returns at once when input has ended.
/// When standard output is a terminal, "Press [Enter] to exit" is also written
/// as a line, as many terminals (tmux, IDE panels, ssh) show no title. A read
/// that fails (standard input a folder) ends the program as at a console
/// question: "Error: console input could not be read (" + the reason + ")" on
/// standard error, status 1.
void exitPrompt();

/// Restores the terminal (colours, previous title) and writes the final line
/// break. Runs at most once, whichever thread or signal handler gets there first;
/// async-signal-safe. From a signal handler or a thread other than the main
/// one (File > Exit) it waits at most a quarter of a second for a terminal
/// that takes no output, then gives the restore up, so the end is never held.
void closeConsole();

/// What closeConsole does without its final line break, for an end where the
/// console is not closed (File > Exit): the terminal gets its colours and
/// title back and nothing is written. Closes the console as closeConsole does.
void restoreConsole();

/// The errno of closeConsole's write when standard output refused it; 0 when it
/// went out or has not run.
int consoleCloseError();

/// True only on Windows NT systems, so always false here; notes the system's
/// version in the debug log.
bool isWindowsNT(bool requireVersion4);

/// Shows the "VelloLib application" warning box (standard error without a display).
void showLibraryWarning(const char* text);

/// Writes "VelloLib: (FAIL)" + operation + ": " + strerror(errno) to the debug
/// log (syslog, LOG_DEBUG). Never fails the program.
void logSystemError(const char* operation);

/// Writes one line to the debug log (syslog, LOG_DEBUG), never to the console.
void writeDebugOutput(const std::string& text);

#endif
