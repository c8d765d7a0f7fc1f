// win32process.cpp: the process's threads, standard streams at the end,
// debugger output, environment and end on Windows. Any thread.
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/os/systemprocess.h"

namespace os {

namespace {

// Static initialisers run on the thread that goes on to run WinMain.
const DWORD mainThreadId = GetCurrentThreadId();

std::string narrowText(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], size, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(size - 1));
    return narrow;
}

}  // namespace

bool onMainThread() {
    return GetCurrentThreadId() == mainThreadId;
}

// WinMain is always linked (the library asks the linker for it by name), so
// a program that defines main itself cannot be told apart here.
bool libraryEntryLinked() {
    return true;
}

// Standard output and error are unbuffered from the console's set-up on, so
// there is nothing to flush; a flush would wait for the stream's lock, which
// the main thread may hold in a write nobody reads.
void flushStandardOutputUnlessBusy() {}

bool standardOutputFailed() {
    return std::ferror(stdout) != 0;
}

// Past the C runtime, which would turn each line break into CR LF itself.
void writeStandardError(const std::string& text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
    std::string lines;
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    const char* data = lines.data();
    DWORD left = static_cast<DWORD>(lines.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(error, data, left, &written, nullptr) || written == 0) return;
        data += written;
        left -= written;
    }
}

void endProcessNow(int status) {
    std::_Exit(status);
}

void abortProcess() {
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

SystemVersion systemVersion() {
    SystemVersion version;
    OSVERSIONINFOW info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (GetVersionExW(&info)) {
        version.major = static_cast<int>(info.dwMajorVersion);
        version.minor = static_cast<int>(info.dwMinorVersion);
        version.windowsNT = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    }
    return version;
}

// The whole text of the system's message table, in the user's language.
std::string lastErrorText() {
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? narrowText(text) : "error " + std::to_string(code);
    if (text != nullptr) LocalFree(text);
    return message;
}

// The codes the runtime keeps are the C runtime's (errno), as on POSIX.
std::string errorText(int code) {
    return std::strerror(code);
}

void writeDebugLog(const std::string& text) {
    OutputDebugStringA(text.c_str());
}

std::string environmentValue(const char* name) {
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0) return std::string();
    std::string value(size, '\0');
    DWORD length = GetEnvironmentVariableA(name, &value[0], size);
    value.resize(length < size ? length : 0);
    return value;
}

}  // namespace os
