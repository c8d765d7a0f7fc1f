// basiccrashreport.cpp: the crash line on a system whose layer catches no
// crash itself (in a page a trap ends the run through the page, which says
// so): only an exception nobody caught gets its line, as on Linux.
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
