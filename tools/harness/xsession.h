// xsession.h: the X side of a check or test: a private Xvfb (or a given
// display), the windows on it, input through XTest and pictures through
// XGetImage. Xlib stays inside xsession.cpp; windows are plain numbers here.
#ifndef VELLO_HARNESS_XSESSION_H
#define VELLO_HARNESS_XSESSION_H

#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/image.h"

namespace harness {

/// A visible window with a title.
struct WindowInfo {
    unsigned long id = 0;  ///< the X window
    std::string title;     ///< _NET_WM_NAME, else WM_NAME
    pid_t pid = 0;         ///< _NET_WM_PID, 0 when not set
};

/// Where a window's drawing area lies in it, in pixels.
struct Area {
    int x = 0;               ///< left edge within the window
    int y = 0;               ///< top edge within the window
    int width = 0;           ///< pixels across
    int height = 0;          ///< pixels down
    bool published = false;  ///< false: no _VELLO_DRAWING_AREA, the whole window is taken
};

/// The keysyms of one chord of keys ("ctrl+shift+s", "Return"), or an empty
/// list when a name is unknown; `bad` is set to that name. The aliases ctrl,
/// control, shift, alt, meta and super stand for the left-hand keys.
std::vector<unsigned long> chordKeysyms(const std::string& chord, std::string& bad);

/// How startXvfb starts a server.
struct XvfbOptions {
    int width = 0;             ///< the screen's width (0: SCREEN_WIDTH)
    int height = 0;            ///< the screen's height (0: SCREEN_HEIGHT)
    bool noReset = true;       ///< -noreset: the server keeps its state when the last client leaves
    bool stopWithUs = true;    ///< its own process group, and SIGTERM when the thread that started it ends
    int timeoutMs = 15000;     ///< how long to wait for it to name its display
    bool sharedMemory = true;  ///< false: without the MIT-SHM extension, as a remote server
};

/// Starts Xvfb on a display it picks itself (-displayfd), listening on no
/// TCP port; sets `server` and `display` (":N"). False with the reason
/// (no Xvfb installed, or it named no display in time) in `error`, and then
/// nothing is left running.
bool startXvfb(const XvfbOptions& options, pid_t& server, std::string& display, std::string& error);

/// The private Xvfb's screen: room for any window up to this size at the
/// top left corner, where a program without a window manager opens it.
const int SCREEN_WIDTH = 4096, SCREEN_HEIGHT = 4096;

class XSession {
public:
    XSession() = default;
    ~XSession();  ///< closes the connection and stops our own server
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    /// Starts a private Xvfb and connects to it; false with the reason.
    bool startServer(std::string& error);
    /// Connects to an existing display such as ":3".
    bool connect(const std::string& display, std::string& error);
    /// The display's name, such as ":3" ("" before start or connect).
    const std::string& display() const {
        return name;
    }
    /// The Xvfb process we started, or -1.
    pid_t serverPid() const {
        return server;
    }

    /// The visible windows that have a title, topmost last.
    std::vector<WindowInfo> visibleWindows();
    /// True while the window exists and is visible.
    bool isVisible(unsigned long window);
    /// The window's drawing area (see Area).
    bool drawingArea(unsigned long window, Area& area);
    /// The window's whole size; false when it is gone.
    bool windowSize(unsigned long window, int& width, int& height);
    /// The pixels of `area` of the window as it shows them now; false with
    /// the reason (the window gone, or reaching beyond the screen) in `error`.
    bool capture(unsigned long window, const Area& area, Image& out, std::string& error);
    /// Sends the window the WM_DELETE_WINDOW message a window manager sends
    /// for its close button or Alt+F4; false when the window is gone.
    bool requestClose(unsigned long window, std::string& error);
    /// Moves the pointer to (x, y) of the window's own coordinates; false
    /// when the window is gone.
    bool movePointer(unsigned long window, int x, int y, std::string& error);
    /// A left click at (x, y) of the window's own coordinates, the press
    /// `settleMs` after the pointer arrived; false when the window is gone.
    bool click(unsigned long window, int x, int y, std::string& error, int settleMs = 30);
    /// Gives the window the keyboard focus (unless the keyboard is grabbed,
    /// as by an open menu) and types one chord of keysyms.
    bool typeChord(unsigned long window, const std::vector<unsigned long>& keysyms, std::string& error);
    /// Presses (`down`) or releases the keys of one chord in `window`, the
    /// keys of a press in order and of a release in reverse; false with the
    /// reason in `error`.
    bool setChord(unsigned long window, const std::vector<unsigned long>& keysyms, bool down, std::string& error);

    /// Stops our own server (idempotent).
    void shutdown();

private:
    void* dpy = nullptr;  // Display*
    std::string name;
    pid_t server = -1;
};

}  // namespace harness

#endif
