// posixprocess.cpp: the process's standard streams at the end, its
// environment and end on POSIX (the entry's thread and the debug log are in
// posixmainthread.cpp and posixdebuglog.cpp). Any thread.
#include "runtime/os/systemprocess.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Defined by the library's entry (main.cpp); a weak reference does not pull
// the entry in, so it stays null in a program that brings its own main.
extern "C" void velloEntryLinked() __attribute__((weak));

namespace os {

namespace {

// A stream another thread has locked is skipped: the main thread may sit in
// a read of standard input or a blocked write for ever.
void flushUnlessBusy(FILE* stream) {
    if (ftrylockfile(stream) != 0) return;
    fflush_unlocked(stream);
    funlockfile(stream);
}

}  // namespace

bool libraryEntryLinked() {
    return velloEntryLinked != nullptr;
}

void flushStandardOutputUnlessBusy() {
    flushUnlessBusy(stdout);
    flushUnlessBusy(stderr);
}

bool standardOutputFailed() {
    if (ftrylockfile(stdout) != 0) return false;
    bool failed = ferror_unlocked(stdout) != 0;
    funlockfile(stdout);
    return failed;
}

void writeStandardError(const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void endProcessNow(int status) {
    ::_exit(status);
}

SystemVersion systemVersion() {
    SystemVersion version;
    struct utsname system;
    if (::uname(&system) == 0) std::sscanf(system.release, "%d.%d", &version.major, &version.minor);
    return version;
}

std::string lastErrorText() {
    return errorText(errno);
}

std::string errorText(int code) {
    return std::strerror(code);
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace os
