// webcrashreport.cpp: the crash line in a page. A trap in the worker ends the
// run through the page, which reports it; only an exception nobody caught
// reaches the library, and gets its line as on Linux.
#include "runtime/crashreport.h"

#include <cstdio>
#include <exception>
#include <string>

void installCrashReport() {}

void reportUncaughtException() {
    std::string words = "an exception was thrown and never caught";
    if (std::current_exception() != nullptr) words += ": " + describeCurrentException();
    std::fprintf(stderr, "Error: %s\n", words.c_str());
}

void noteNormalEnd() {}

extern "C" void velloSanitizerPrinted(const char*) {}
