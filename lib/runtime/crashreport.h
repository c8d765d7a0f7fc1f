// crashreport.h: the one line a crash ends with, naming what happened in a
// beginner's words ("Error: segmentation fault: ..."), and in a learner's
// debug build the learner's file and line. Covers the crash signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT), an exception nobody caught, and in a
// sanitized build the sanitizer's reports.
#ifndef VELLO_RUNTIME_CRASHREPORT_H
#define VELLO_RUNTIME_CRASHREPORT_H

#include <string>

// Installs the report; the entry calls it right after initConsole, so that the
// line is written before the terminal is restored. A crash signal sent with
// kill(2) is no crash and gets no line.
void installCrashReport();

// Writes the line for an exception that left the program uncaught; called by
// the entry's terminate handler, before the console closes.
void reportUncaughtException();

// The entry calls it once applicationMain and the exit prompt are over: a
// sanitizer's report after that is about memory the program never freed.
void noteNormalEnd();

// Called with each piece of text a sanitizer prints (through its print hook,
// which the learner's debug build forwards here): keeps its first "runtime
// error: " message, so the line can name what it was.
extern "C" void velloSanitizerPrinted(const char* text);

// The exception being handled, in a beginner's words: a std::exception's
// text, "the int 7", "the string \"...\"". Only inside a handler.
std::string describeCurrentException();

#endif
