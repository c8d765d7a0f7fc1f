// win32window.cpp: the Win32 backend's event loop for the core's graphics
// thread (graphicsthread.cpp): the window class, the graphics window (menu
// bar, a client area of exactly the image's size, placed above the
// console), painting it from the offscreen image, the 50 ms repaint timer,
// calls posted onto the loop, and message boxes. Input is win32input.cpp's,
// the menu bar and dialogs win32menus.cpp's, program timers win32timers.cpp's.
//
// Threads: everything here runs on the graphics thread, except post, which
// any thread may call, and the timers' start and stop.
#include <atomic>
#include <cstring>
#include <string>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/gdi/widetext.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/win32/win32backend.h"

namespace pcgraphics {

namespace {

const wchar_t* const WINDOW_CLASS = L"VelloGraphicsWindow";
const wchar_t* const LOOP_CLASS = L"VelloGraphicsLoop";
// WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU.
const DWORD WINDOW_STYLE = 0x90C80000u;
const UINT_PTR REPAINT_TIMER = 1000;

// Graphics thread only, except the two handles, which post reads.
struct Win32State {
    std::atomic<HWND> window{nullptr};      // the graphics window
    std::atomic<HWND> loopWindow{nullptr};  // hidden; posted calls and program timers
    HMENU menuBar = nullptr;                // attached on WM_CREATE
    HICON icon = nullptr;                   // the class's, made once
    bool classesRegistered = false;
    bool ticking = false;  // the repaint timer runs
};

Win32State& state() {
    static Win32State* s = new Win32State();
    return *s;
}

// --- Painting ---------------------------------------------------------------

// Our pixels are a top-down 32-bit DIB as they lie: the paint reads them
// under the guard, with no copy of its own.
void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    {
        ImageGuard image;
        if (const std::uint32_t* pixels = image.pixels()) {
            BITMAPINFO info;
            std::memset(&info, 0, sizeof info);
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = image.stride();
            info.bmiHeader.biHeight = -image.height();
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            StretchDIBits(dc, 0, 0, image.width(), image.height(), 0, 0, image.width(), image.height(), pixels, &info,
                          DIB_RGB_COLORS, SRCCOPY);
        }
    }
    EndPaint(window, &ps);
}

bool showArea(PixelRect rect, bool wait) {
    HWND window = state().window;
    if (window == nullptr) return false;
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    InvalidateRect(window, &r, FALSE);
    // WM_PAINT at once, on this thread.
    UpdateWindow(window);
    if (wait) GdiFlush();
    return true;
}

void startRepaintTick(unsigned periodMs) {
    Win32State& s = state();
    HWND window = s.window;
    if (window == nullptr || s.ticking) return;
    s.ticking = SetTimer(window, REPAINT_TIMER, periodMs, nullptr) != 0;
}

void stopRepaintTick() {
    Win32State& s = state();
    HWND window = s.window;
    if (window != nullptr && s.ticking) KillTimer(window, REPAINT_TIMER);
    s.ticking = false;
}

// --- The window procedures ------------------------------------------------------

bool isMenuCommand(WPARAM command) {
    switch (static_cast<MenuCommand>(command)) {
    case MenuCommand::SavePicture:
    case MenuCommand::Exit:
    case MenuCommand::CopyToClipboard:
    case MenuCommand::About:
    case MenuCommand::SystemInfo: return true;
    }
    return false;
}

LRESULT CALLBACK graphicsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32State& s = state();
    switch (message) {
    case WM_CREATE: SetMenu(window, s.menuBar); break;
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_TIMER:
        if (wParam == REPAINT_TIMER) {
            if (!repaintTick()) stopRepaintTick();
            return 0;
        }
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && lParam == 0 && isMenuCommand(LOWORD(wParam))) {
            reportMenuCommand(static_cast<MenuCommand>(LOWORD(wParam)));
            return 0;
        }
        break;
    // The close button, Alt+F4: the window stays until the core closes it.
    case WM_CLOSE: reportCloseRequest(); return 0;
    case WM_DESTROY:
        // Still ours: destroyed from outside, not by closeWindow.
        if (s.window == window) {
            s.window = nullptr;
            s.ticking = false;
            reportWindowGone();
        }
        break;
    default:
        if (handleInputMessage(message, wParam, lParam)) return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK loopWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_VELLO_CALL: reinterpret_cast<void (*)(void*)>(wParam)(reinterpret_cast<void*>(lParam)); return 0;
    case WM_TIMER: handleTimerMessage(wParam); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool registerClasses() {
    Win32State& s = state();
    if (s.classesRegistered) return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    s.icon = createWindowIcon();
    WNDCLASSW graphics;
    std::memset(&graphics, 0, sizeof graphics);
    // No CS_NOCLOSE: the close button asks the program, which decides.
    graphics.style = CS_OWNDC;
    graphics.lpfnWndProc = graphicsWindowProc;
    graphics.hInstance = instance;
    graphics.hIcon = s.icon;
    graphics.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32515));  // IDC_CROSS
    graphics.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    graphics.lpszClassName = WINDOW_CLASS;
    WNDCLASSW loop;
    std::memset(&loop, 0, sizeof loop);
    loop.lpfnWndProc = loopWindowProc;
    loop.hInstance = instance;
    loop.lpszClassName = LOOP_CLASS;
    if (RegisterClassW(&graphics) == 0 || RegisterClassW(&loop) == 0) return false;
    s.classesRegistered = true;
    return true;
}

// --- The window ---------------------------------------------------------------

// Sets the outer size so that the client area is exactly width x height
// (a narrow window's menu bar may take two rows, so measured, not computed).
void fitClientArea(HWND window, int width, int height) {
    for (int attempt = 0; attempt < 3; attempt++) {
        RECT outer, client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        int dw = width - (client.right - client.left);
        int dh = height - (client.bottom - client.top);
        if (dw == 0 && dh == 0) return;
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Directly above the console, left edges aligned, both moved down or left
// as far as needed to keep the graphics window on the screen.
void placeAboveConsole(HWND window) {
    HWND console = GetConsoleWindow();
    if (console == nullptr || !IsWindowVisible(console)) return;
    RECT g, c;
    if (!GetWindowRect(window, &g) || !GetWindowRect(console, &c)) return;
    int height = g.bottom - g.top;
    int width = g.right - g.left;
    int left = c.left;
    int top = c.top - height;
    int consoleTop = c.top;
    if (top < 0) {
        consoleTop -= top;
        top = 0;
    }
    int excess = left + width - GetSystemMetrics(SM_CXSCREEN);
    int consoleLeft = c.left;
    if (excess > 0) {
        left -= excess;
        consoleLeft -= excess;
    }
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    SetWindowPos(console, nullptr, consoleLeft, consoleTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void openWindow(int width, int height, const std::string& title) {
    Win32State& s = state();
    s.menuBar = createMenuBar();
    HWND window = CreateWindowExW(0, WINDOW_CLASS, wideFromUtf8(title).c_str(), WINDOW_STYLE, 10, 2, width, height,
                                  GetConsoleWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        DestroyMenu(s.menuBar);
        s.menuBar = nullptr;
        return;
    }
    s.window = window;
    fitClientArea(window, width, height);
    placeAboveConsole(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

void closeWindow() {
    Win32State& s = state();
    HWND window = s.window;
    if (window == nullptr) return;
    // An open menu ends first, while its window is whole.
    EndMenu();
    stopRepaintTick();
    s.window = nullptr;
    DestroyWindow(window);  // the menu bar goes with it
    s.menuBar = nullptr;
}

bool hasWindow() {
    return state().window != nullptr;
}

// --- The loop -----------------------------------------------------------------

// A thread's windows end with it, so each graphics thread makes its loop
// window anew. Without a display no window can be made at all.
bool connect() {
    Win32State& s = state();
    if (!registerClasses()) return false;
    HWND loop =
        CreateWindowExW(0, LOOP_CLASS, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (loop == nullptr) return false;
    s.loopWindow = loop;
    rearmWin32Timers();
    return true;
}

void runLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void quitLoop() {
    PostQuitMessage(0);
}

// Runs what was still queued (posted calls the core waits on are cancelled
// by then), then lets the loop window go.
void drainLoop() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    Win32State& s = state();
    HWND loop = s.loopWindow.exchange(nullptr);
    if (loop != nullptr) DestroyWindow(loop);
}

void post(void (*fn)(void*), void* data) {
    HWND loop = state().loopWindow;
    if (loop != nullptr) {
        PostMessageW(loop, WM_VELLO_CALL, reinterpret_cast<WPARAM>(fn), reinterpret_cast<LPARAM>(data));
    }
}

void setVisible(bool flag) {
    HWND window = state().window;
    if (window != nullptr) ShowWindow(window, flag ? SW_SHOW : SW_HIDE);
}

void setTitle(const std::string& title) {
    HWND window = state().window;
    if (window != nullptr) SetWindowTextW(window, wideFromUtf8(title).c_str());
}

const EventLoop WIN32_LOOP = {connect,
                              openWindow,
                              closeWindow,
                              hasWindow,
                              runLoop,
                              quitLoop,
                              drainLoop,
                              post,
                              startRepaintTick,
                              stopRepaintTick,
                              showArea,
                              setVisible,
                              setTitle,
                              showWin32MessageBox,
                              copyImageToWin32Clipboard,
                              askSaveFileWithDialog,
                              startWin32Timer,
                              stopWin32Timer};

}  // namespace

HWND graphicsWindowHandle() {
    return state().window;
}

HWND loopWindowHandle() {
    return state().loopWindow;
}

// The program was built for Windows: it gets a window.
const Backend& defaultBackend() {
    static const Backend& backend = threadedBackend(WIN32_LOOP);
    return backend;
}

}  // namespace pcgraphics
