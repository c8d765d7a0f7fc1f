// win32console.cpp: the console on Windows. A program started with usable
// standard handles (a pipe, a file, a terminal under Wine) or inside a
// console keeps them and allocates nothing, so that it can be driven
// through pipes; otherwise it allocates a console window of its own and
// styles it (black on white, 80 columns, 2000 rows of scroll-back). Main
// thread, except closeConsoleOnce and the control handler, which runs on a
// thread the system creates for each event and touches only atomics and
// handles kept before it was registered.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/os/systemconsole.h"
#include "runtime/os/systemprocess.h"

namespace os {

namespace {

const WORD BLACK_ON_WHITE = 0xF0;
const SHORT BUFFER_COLUMNS = 80;
const SHORT BUFFER_ROWS = 2000;
// Processed input, line input, echo, window-event input.
const DWORD INPUT_MODE = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT;

// How the program got its console; chosen once by openConsole.
enum class Console { None, Inherited, Allocated };
std::atomic<Console> console{Console::None};
std::atomic<bool> consoleClosed{false};
std::atomic<int> closeWriteError{0};
// An inherited console gets its own colours back at the end.
std::atomic<bool> restoreAttributes{false};
std::atomic<WORD> originalAttributes{0};
HANDLE outputHandle = INVALID_HANDLE_VALUE;

void logFailure(const char* operation) {
    writeDebugLog(std::string("VelloLib: (FAIL)") + operation + ": " + lastErrorText());
}

bool usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool isConsole(HANDLE handle) {
    DWORD mode;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// True when the C runtime's descriptor `fd` has a system handle behind it.
bool descriptorOpen(int fd) {
    intptr_t handle = _get_osfhandle(fd);
    return handle != -1 && handle != -2 && usable(reinterpret_cast<HANDLE>(handle));
}

// Binds the C runtime's stream onto `device` (the null device, the console's
// CONIN$ or CONOUT$), in text mode, and the system's standard handle with it.
void bindStream(FILE* stream, int fd, DWORD which, const char* device) {
    const char* mode = fd == 0 ? "r" : "w";
    if (std::freopen(device, mode, stream) == nullptr) {
#if defined(__MINGW32__) && !defined(_UCRT)
        // msvcrt gives a GUI program's standard streams no descriptor at
        // all, and its freopen refuses such a stream: the stream is made anew
        // on a descriptor for the console's own handle (which AllocConsole
        // made the standard one) or the device, as msvcrt's FILE is a plain
        // structure.
        HANDLE standard = GetStdHandle(which);
        bool console = std::string(device) != "NUL" && usable(standard);
        int opened = console ? _open_osfhandle(reinterpret_cast<intptr_t>(standard), _O_TEXT)
                             : _open(device, fd == 0 ? _O_RDONLY | _O_TEXT : _O_WRONLY | _O_TEXT);
        if (opened < 0) return;
        if (opened != fd) {
            _dup2(opened, fd);
            _close(opened);
        }
        FILE* fresh = _fdopen(fd, mode);
        if (fresh == nullptr) return;
        *stream = *fresh;
#else
        return;
#endif
    }
    // freopen may have taken a higher descriptor; the stream must be fd.
    int opened = _fileno(stream);
    if (opened != fd && opened >= 0) _dup2(opened, fd);
    _setmode(fd, _O_TEXT);
    // A stream made anew is buffered again; output must show at once.
    if (fd != 0) std::setvbuf(stream, nullptr, _IONBF, 0);
    intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) SetStdHandle(which, reinterpret_cast<HANDLE>(handle));
}

struct StandardStream {
    FILE* stream;
    int fd;
    DWORD which;
};

StandardStream standardStreams[] = {
    {stdin, 0, STD_INPUT_HANDLE}, {stdout, 1, STD_OUTPUT_HANDLE}, {stderr, 2, STD_ERROR_HANDLE}};

// Steps 3 to 9 and 11 for a console window of the program's own.
void styleAllocatedConsole(HWND window) {
    ShowWindow(window, SW_HIDE);
    for (const StandardStream& s : standardStreams)
        bindStream(s.stream, s.fd, s.which, s.fd == 0 ? "CONIN$" : "CONOUT$");
    outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(outputHandle, &info)) {
        logFailure("GetConsoleScreenBufferInfo");
    } else {
        DWORD painted = 0;
        DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        FillConsoleOutputAttribute(outputHandle, BLACK_ON_WHITE, cells, info.dwCursorPosition, &painted);
    }
    if (!SetConsoleTextAttribute(outputHandle, BLACK_ON_WHITE)) logFailure("SetConsoleTextAttribute");
    COORD size = {BUFFER_COLUMNS, BUFFER_ROWS};
    if (!SetConsoleScreenBufferSize(outputHandle, size)) logFailure("SetConsoleScreenBufferSize");
    SMALL_RECT rect = {0, 0, BUFFER_COLUMNS - 1, 24};
    if (!SetConsoleWindowInfo(outputHandle, TRUE, &rect)) logFailure("SetConsoleWindowInfo");
    if (!SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), INPUT_MODE)) logFailure("SetConsoleMode");
}

// A console that was there before (a terminal under Wine, a console the
// program was started in) keeps its size; it gets the colours, painted from
// the cursor on, until the end.
void styleInheritedConsole() {
    outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(outputHandle, &info)) return;
    originalAttributes.store(info.wAttributes);
    restoreAttributes.store(true);
    DWORD painted = 0;
    COORD from = info.dwCursorPosition;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y - from.Y) - from.X;
    FillConsoleOutputAttribute(outputHandle, BLACK_ON_WHITE, cells, from, &painted);
    SetConsoleTextAttribute(outputHandle, BLACK_ON_WHITE);
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: closeConsoleOnce(true); break;
    default: break;
    }
    // Not handled: the system's own handling ends the process.
    return FALSE;
}

// The C runtime's errno for a failed write, so that the end's report reads as on POSIX.
int errnoFor(DWORD code) {
    switch (code) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
    }
}

}  // namespace

void reopenClosedStandardStreams() {
    // Called for a program that kept some of its handles only: no handle at
    // all is how a GUI program starts without a console, which it then allocates.
    for (const StandardStream& s : standardStreams) {
        if (!descriptorOpen(s.fd)) bindStream(s.stream, s.fd, s.which, "NUL");
    }
}

ConsoleOpening openConsole() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    // A plain AllocConsole would throw away handles the program was given.
    if (usable(in) || usable(out) || usable(err) || GetConsoleWindow() != nullptr) {
        reopenClosedStandardStreams();
        console.store(Console::Inherited);
        if (isConsole(GetStdHandle(STD_OUTPUT_HANDLE))) styleInheritedConsole();
        return ConsoleOpening::Opened;
    }
    if (!AllocConsole()) return ConsoleOpening::CannotCreate;
    HWND window = GetConsoleWindow();
    if (window == nullptr) return ConsoleOpening::CannotFind;
    console.store(Console::Allocated);
    styleAllocatedConsole(window);
    ShowWindow(window, SW_SHOW);
    return ConsoleOpening::Opened;
}

void setConsoleTitle(const std::string& title) {
    // Fails harmlessly (invalid handle) where there is no console.
    SetConsoleTitleA(title.c_str());
}

void setConsoleRows(int rows) {
    if (!isConsole(outputHandle)) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(outputHandle, &info)) {
        logFailure("GetConsoleWindowInfo");
        return;
    }
    SMALL_RECT rect = info.srWindow;
    rect.Bottom = static_cast<SHORT>(rect.Top + rows);
    if (!SetConsoleWindowInfo(outputHandle, TRUE, &rect)) logFailure("SetConsoleWindowInfo");
}

void installConsoleCloseHandlers() {
    if (!SetConsoleCtrlHandler(onConsoleEvent, TRUE)) logFailure("SetConsoleCtrlHandler");
}

// A console window of the program's own shows the exit prompt in its title;
// an inherited console (a terminal under Wine) may show no title at all.
bool consoleIsInteractive() {
    return console.load() == Console::Inherited && isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

void discardTypedAhead() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (isConsole(in)) FlushConsoleInputBuffer(in);
    // The C runtime of Windows empties an input stream's buffer on fflush.
    std::fflush(stdin);
}

// Written with WriteFile, past the C runtime's lock on stdout, which the main
// thread may hold; CR LF, as the runtime's text mode writes a line break.
void closeConsoleOnce(bool withoutWaiting, bool lineBreak) {
    if (consoleClosed.exchange(true)) return;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (restoreAttributes.load()) SetConsoleTextAttribute(out, originalAttributes.load());
    DWORD written = 0;
    if (lineBreak && usable(out) && !WriteFile(out, "\r\n", 2, &written, nullptr)) {
        if (!withoutWaiting) closeWriteError.store(errnoFor(GetLastError()));
    }
    // The handler's thread leaves the end to the system's own handling.
    if (!withoutWaiting && console.load() == Console::Allocated) FreeConsole();
}

int consoleCloseError() {
    return closeWriteError.load();
}

// Structured exceptions, not signals, end a Windows program: there is no
// signal stack to give.
void installAlternateSignalStack() {}

}  // namespace os
