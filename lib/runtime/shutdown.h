// shutdown.h: ending the process at once from anywhere (end of input, the
// window menu's Exit, a console that can no longer be used) with the graphics
// thread stopped and the terminal restored.
#ifndef VELLO_RUNTIME_SHUTDOWN_H
#define VELLO_RUNTIME_SHUTDOWN_H

#include <string>

// Registers a function run by endProgram before the console closes (the
// graphics layer stops its thread here). Hooks run once, last registered first.
void registerShutdownHook(void (*hook)());

// Runs the shutdown hooks, flushes standard output and standard error, closes
// the console (terminal restored, final line break) and ends the process with
// `status`; no exit prompt. Safe to call from the main thread or the graphics
// thread, whatever the other one is doing: a stream another thread holds (the
// main thread waiting inside a read of standard input) is not waited for.
// When console output was lost (see checkConsoleOutput) this is said on
// standard error and a status of 0 becomes 1.
[[noreturn]] void endProgram(int status);

// endProgram for File > Exit and the close button: the console is not closed,
// so its final line break is not written (the terminal is still restored).
[[noreturn]] void exitProgram(int status);

// Runs the shutdown hooks now unless they already ran; the entry point calls it
// after the exit prompt, so a normal end leaves no thread behind either.
void runShutdownHooks();

// True when writing to standard output has failed (a full disk, a closed
// pipe with SIGPIPE ignored, a terminal gone) at any time so far, or when the
// console's final line break could not be written.
bool consoleOutputLost();

// Ends the program through endProgram when console output was lost, so that
// nobody's answers are asked for and no lost result passes for success:
// standard error gets "Error: console output could not be written (" + the
// system's reason + ")" and the status is 1. The console readers call it
// before each read, the entry before the exit prompt.
void checkConsoleOutput();

// Writes that message on standard error when console output was lost; true if
// it was. For the entry's normal end.
bool reportLostConsoleOutput();

// Runs the shutdown hooks, closes the console, writes `message` and a line
// break on standard error and ends the process with status 1; no exit prompt.
// For a console that cannot go on (standard input unreadable).
[[noreturn]] void failProgram(const std::string& message);

// Ends the program through failProgram with "Error: console input could not
// be read (" + strerror(reason) + ")"; a reason of 0 is reported as EIO. For
// every read of standard input that failed (a folder as input, a terminal
// gone), so that no failure passes for the end of input.
[[noreturn]] void failConsoleInput(int reason);

#endif
