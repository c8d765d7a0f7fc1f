// systemprocess.h: the process as the operating system sees it: its entry,
// its threads, its standard streams at the end, its debug log, its
// environment and its end. POSIX today; Win32 (WinMain, OutputDebugStringA,
// GetLastError, ExitProcess) fills the same operations.
// Any thread.
#ifndef VELLO_RUNTIME_OS_SYSTEMPROCESS_H
#define VELLO_RUNTIME_OS_SYSTEMPROCESS_H

#include <string>

namespace os {

// True on the thread that runs the program's entry.
bool onMainThread();

// True when the library's own entry is linked into the program (a program
// that defines main itself has none).
bool libraryEntryLinked();

// Flushes standard output and standard error unless another thread holds
// one of them (the main thread blocked in a write): then that one is skipped.
void flushStandardOutputUnlessBusy();

// True when writing to standard output has failed so far; false too when
// another thread holds it and it cannot be asked.
bool standardOutputFailed();

// Writes the text straight to standard error, past every buffer and lock.
void writeStandardError(const std::string& text);

// Ends the process at once with `status`: no static destructor, no handler.
[[noreturn]] void endProcessNow(int status);

// Ends the process as an abort does, by the default action of the abort
// signal, whatever handler was installed for it (the crash report has
// already said what happened).
[[noreturn]] void abortProcess();

// The system's version numbers, for the debug log.
struct SystemVersion {
    int major = 0;
    int minor = 0;
    bool windowsNT = false;
};
SystemVersion systemVersion();

// The system's text for the calling thread's last error.
std::string lastErrorText();

// The system's text for the error code `code` (an errno, a GetLastError value).
std::string errorText(int code);

// Writes one text to the debugger's output or the system log, never to the console.
void writeDebugLog(const std::string& text);

// The environment variable's value; empty when it is not set.
std::string environmentValue(const char* name);

}  // namespace os

#endif
