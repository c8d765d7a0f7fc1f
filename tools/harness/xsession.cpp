// xsession.cpp: Xvfb, Xlib and XTest. X errors about windows that went
// away while we looked at them are expected (the program may end at any
// moment); they are caught and turn into failed calls, never an exit.
#include "xsession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace harness {

namespace {

// Shared by all sessions. Xlib reports most failures later through the handler, so a method clears
// this, sends its requests, and reads it after an XSync or another round trip. Without that wait,
// an error would show up in the next call instead.
int lastError = 0;

// A test process may have a toolkit of its own on another connection, with
// its own error handler: errors on its displays still go there.
std::mutex sessionsLock;
// Touched only under sessionsLock. A display stands here from just after it is opened until just
// before it is closed.
std::vector<Display*> sessions;
std::atomic<XErrorHandler> previousHandler{nullptr};

// Looks the display up under the lock but releases the lock before calling the other handler,
// which may take its time or open displays itself. With no earlier handler to pass to, a foreign
// display's error is recorded here as well. Xlib ignores the returned value.
int onXError(Display* d, XErrorEvent* e) {
    bool ours;
    {
        std::lock_guard<std::mutex> hold(sessionsLock);
        ours = std::find(sessions.begin(), sessions.end(), d) != sessions.end();
    }
    XErrorHandler previous = previousHandler.load();
    if (!ours && previous != nullptr) return previous(d, e);
    lastError = e->error_code;
    return 0;
}

void addSession(Display* d) {
    std::lock_guard<std::mutex> hold(sessionsLock);
    sessions.push_back(d);
}

void removeSession(Display* d) {
    std::lock_guard<std::mutex> hold(sessionsLock);
    // A display that is not in the list changes nothing.
    sessions.erase(std::remove(sessions.begin(), sessions.end(), d), sessions.end());
}

Display* D(void* p) {
    return static_cast<Display*>(p);
}

// Prefers the UTF-8 title and falls back to WM_NAME when that is missing, empty or of another
// type. An empty result makes collect leave the window out.
std::string windowTitle(Display* dpy, Window w) {
    Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes; a longer title is cut
    // there. A missing property still returns Success, which is why data and type are checked too.
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == utf8 && format == 8) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

pid_t windowPid(Display* dpy, Window w) {
    Atom netPid = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(dpy, w, netPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32 && count == 1) {
        // Xlib hands out format 32 items as an array of long, 8 bytes each on 64-bit Linux, so
        // reading through a 32-bit pointer type would be wrong for longer lists.
        pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

// Walks the tree depth first and lists a parent before its children. XQueryTree returns siblings
// from bottom to top, which gives the "topmost last" order of visibleWindows.
void collect(Display* dpy, Window w, std::vector<WindowInfo>& out) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; i++) {
        XWindowAttributes a;
        // Skipping a window skips its whole subtree. Nothing is lost, since a window is viewable
        // only when all its ancestors are mapped.
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
        std::string title = windowTitle(dpy, children[i]);
        if (!title.empty()) out.push_back({children[i], title, windowPid(dpy, children[i])});
        // A window manager's frame holds the program's window one level down.
        collect(dpy, children[i], out);
    }
    if (children) XFree(children);
}

}  // namespace

// Splits at each plus sign and looks up every part, so "ctrl+s" gives Control_L, then s. Aliases
// match in lower case only; other names must be spelled as X keysym names.
std::vector<unsigned long> chordKeysyms(const std::string& chord, std::string& bad) {
    static const struct {
        const char* alias;
        const char* name;
    } aliases[] = {
        {"ctrl", "Control_L"}, {"control", "Control_L"}, {"shift", "Shift_L"},
        {"alt", "Alt_L"},      {"meta", "Meta_L"},       {"super", "Super_L"},
    };
    std::vector<unsigned long> keysyms;
    size_t from = 0;
    while (true) {
        size_t plus = chord.find('+', from);
        std::string name = chord.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        for (const auto& a : aliases) {
            if (name == a.alias) name = a.name;
        }
        // An empty part, as in "ctrl+" or an empty chord, fails with `bad` empty. The plus key
        // itself must therefore be written by its name, "plus".
        KeySym sym = name.empty() ? NoSymbol : XStringToKeysym(name.c_str());
        if (sym == NoSymbol) {
            bad = name;
            return {};
        }
        keysyms.push_back(sym);
        if (plus == std::string::npos) return keysyms;
        from = plus + 1;
    }
}

XSession::~XSession() {
    shutdown();
}

// Forks a child that becomes Xvfb, then reads the display number Xvfb writes into a pipe. The
// caller owns the process in `server` and has to stop and reap it; `server` stays -1 on failure.
bool startXvfb(const XvfbOptions& options, pid_t& server, std::string& display, std::string& error) {
    server = -1;
    int fds[2];
    // Close-on-exec keeps both ends out of other programs this process may start. A stray copy of
    // the write end would keep the reader from ever seeing the end of the input.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    int width = options.width > 0 ? options.width : SCREEN_WIDTH;
    int height = options.height > 0 ? options.height : SCREEN_HEIGHT;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        if (options.stopWithUs) {
            setpgid(0, 0);  // a Ctrl+C at the terminal is ours to pass on
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // If the parent ended between fork and prctl, no death signal would ever come, so the
            // child checks that it still has the same parent.
            if (getppid() != parent) _exit(127);
        }
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // The copy stays open across exec, and its number is what -displayfd is told to write to.
        int fd = dup(fds[1]);  // without close-on-exec
        std::string number = std::to_string(fd);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // Eight fixed arguments, up to three optional ones and the closing null fill all twelve
        // places. Another option needs a larger array.
        const char* argv[12] = {"Xvfb", "-displayfd",   number.c_str(), "-screen",
                                "0",    screen.c_str(), "-nolisten",    "tcp"};
        int argc = 8;
        if (options.noReset) argv[argc++] = "-noreset";
        if (!options.sharedMemory) {
            argv[argc++] = "-extension";
            argv[argc++] = "MIT-SHM";
        }
        argv[argc] = nullptr;
        execvp("Xvfb", const_cast<char* const*>(argv));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output copied
        // from the parent; the closing pipe then tells the parent that no number is coming.
        _exit(127);
    }
    // The parent has to drop its own write end, or read would not report the end of the input when
    // the child dies.
    close(fds[1]);
    // Xvfb writes the number and its line break in two writes and dies if
    // the pipe is gone before the second: read up to the line break.
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    // The timeout starts anew for each byte, so it limits the silence between bytes rather than
    // the whole wait.
    while (poll(&p, 1, options.timeoutMs) > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not start (is the package xvfb installed?)";
        kill(pid, SIGKILL);
        // Reaps the child so that a failed start leaves no zombie behind.
        waitpid(pid, nullptr, 0);
        return false;
    }
    server = pid;
    display = ":" + number;
    return true;
}

bool XSession::startServer(std::string& error) {
    std::string display;
    if (!startXvfb(XvfbOptions(), server, display, error)) {
        shutdown();
        return false;
    }
    // When connecting fails, connect calls shutdown, which also stops the server just started.
    return connect(display, error);
}

bool XSession::connect(const std::string& display, std::string& error) {
    XErrorHandler old = XSetErrorHandler(onXError);
    // On a second connect our own handler is already installed. Storing it as the previous one
    // would make onXError call itself without end for a foreign display.
    if (old != onXError) previousHandler = old;
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        error = "cannot open the X display " + display;
        shutdown();
        return false;
    }
    addSession(d);
    int event, errorBase, major, minor;
    if (!XTestQueryExtension(d, &event, &errorBase, &major, &minor)) {
        error = "the X display " + display + " has no XTest extension";
        // dpy is not set yet, so shutdown would not close this connection; it is unregistered and
        // closed here by hand.
        removeSession(d);
        XCloseDisplay(d);
        shutdown();
        return false;
    }
    dpy = d;
    name = display;
    return true;
}

std::vector<WindowInfo> XSession::visibleWindows() {
    std::vector<WindowInfo> out;
    if (!dpy) return out;
    // While the server is grabbed, it handles no requests or disconnects from other clients, so no
    // window can vanish halfway through the walk. The ungrab has to follow on every path, or the
    // other programs stay frozen.
    XGrabServer(D(dpy));  // a consistent tree while we walk it
    collect(D(dpy), DefaultRootWindow(D(dpy)), out);
    XUngrabServer(D(dpy));
    // Sends the ungrab out at once and collects late errors, which are then dropped so they are
    // not blamed on a later call.
    XSync(D(dpy), False);
    lastError = 0;
    return out;
}

bool XSession::isVisible(unsigned long window) {
    if (!dpy) return false;
    lastError = 0;
    XWindowAttributes a;
    bool ok = XGetWindowAttributes(D(dpy), window, &a) && a.map_state == IsViewable;
    XSync(D(dpy), False);
    return ok && lastError == 0;
}

bool XSession::drawingArea(unsigned long window, Area& area) {
    if (!dpy) return false;
    lastError = 0;
    XWindowAttributes a;
    if (!XGetWindowAttributes(D(dpy), window, &a)) return false;
    // The whole window is the fallback. `area` is already overwritten here, so its contents count
    // only when the method returns true.
    area = Area{0, 0, a.width, a.height, false};
    Atom property = XInternAtom(D(dpy), "_VELLO_DRAWING_AREA", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(D(dpy), window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32 && count == 4) {
        const unsigned long* v = reinterpret_cast<unsigned long*>(data);
        Area published{int(v[0]), int(v[1]), int(v[2]), int(v[3]), true};
        // Trust it only where it fits inside the window.
        if (published.width > 0 && published.height > 0 && published.x + published.width <= a.width &&
            published.y + published.height <= a.height)
            area = published;
    }
    if (data) XFree(data);
    XSync(D(dpy), False);
    return lastError == 0;
}

bool XSession::windowSize(unsigned long window, int& width, int& height) {
    if (!dpy) return false;
    lastError = 0;
    XWindowAttributes a;
    bool ok = XGetWindowAttributes(D(dpy), window, &a);
    XSync(D(dpy), False);
    // `width` and `height` keep their old values on failure.
    if (!ok || lastError != 0) return false;
    width = a.width;
    height = a.height;
    return true;
}

bool XSession::capture(unsigned long window, const Area& area, Image& out, std::string& error) {
    // Set in advance for the early returns below. The text remains after a success too, so only
    // the returned value tells the outcome.
    error = "the window is gone";
    if (!dpy) return false;
    Display* d = D(dpy);
    lastError = 0;
    // X gives a window's pixels only where it lies on the screen.
    int rx = 0, ry = 0;
    Window child;
    bool placed = XTranslateCoordinates(d, window, DefaultRootWindow(d), area.x, area.y, &rx, &ry, &child);
    XSync(d, False);
    if (!placed || lastError != 0) return false;
    int screenWidth = DisplayWidth(d, DefaultScreen(d)), screenHeight = DisplayHeight(d, DefaultScreen(d));
    // On a 4096 pixel wide screen, an area 800 wide starting at x = 3500 ends at 4300 and is
    // refused. XGetImage would answer such a request with an X error and no reason to show.
    if (rx < 0 || ry < 0 || rx + area.width > screenWidth || ry + area.height > screenHeight) {
        error = "the drawing area, " + std::to_string(area.width) + " x " + std::to_string(area.height) + " at (" +
                std::to_string(rx) + ", " + std::to_string(ry) + "), reaches beyond the screen of " +
                std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                " pixels, and X shows no pixels off the screen";
        return false;
    }
    XImage* image =
        XGetImage(d, window, area.x, area.y, unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
    XSync(d, False);
    if (image == nullptr || lastError != 0) {
        if (image) XDestroyImage(image);
        return false;
    }
    out.width = area.width;
    out.height = area.height;
    // Three bytes per pixel in the order red, green, blue, with no padding between rows.
    out.rgb.resize(size_t(area.width) * area.height * 3);
    // The masks say where each colour lies in a pixel (Xvfb: 0xff0000 and so on).
    auto shiftOf = [](unsigned long mask) {
        int s = 0;
        // The test for zero ends the loop for an empty mask, which has no set bit to find.
        while (mask && !(mask & 1)) {
            mask >>= 1;
            s++;
        }
        return s;
    };
    // For the mask 0xff0000 the shift is 16 and the shifted mask 255.
    int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    unsigned long rm = image->red_mask >> rs, gm = image->green_mask >> gs, bm = image->blue_mask >> bs;
    // The common 32-bit layout can be read straight from memory, which spares a call to XGetPixel
    // for each pixel. Both ways yield the same pixel value.
    bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && rm == 255 && gm == 255 && bm == 255;
    for (int y = 0; y < area.height; y++) {
        uint8_t* q = &out.rgb[3 * size_t(y) * area.width];
        // Rows are stepped by bytes_per_line because X may pad them.
        const uint8_t* row = reinterpret_cast<const uint8_t*>(image->data) + size_t(y) * image->bytes_per_line;
        for (int x = 0; x < area.width; x++, q += 3) {
            unsigned long pixel;
            if (direct) {
                const uint8_t* p = row + 4 * x;
                pixel = p[0] | (p[1] << 8) | (p[2] << 16) | (unsigned long)(p[3]) << 24;
            } else {
                pixel = XGetPixel(image, x, y);
            }
            // Scales each colour to 0..255. With a 5-bit mask of 31, a value of 16 becomes 16 *
            // 255 / 31 = 131 and 31 becomes 255; with 8 bits it stays as it is. An empty mask
            // divides by 1 and gives 0.
            q[0] = uint8_t(((pixel >> rs) & rm) * 255 / (rm ? rm : 1));
            q[1] = uint8_t(((pixel >> gs) & gm) * 255 / (gm ? gm : 1));
            q[2] = uint8_t(((pixel >> bs) & bm) * 255 / (bm ? bm : 1));
        }
    }
    XDestroyImage(image);
    return true;
}

// True means only that the message was sent to an existing window. The program decides whether to
// close, so a caller has to watch the window to learn the outcome. Call this only while connected.
bool XSession::requestClose(unsigned long window, std::string& error) {
    Display* d = D(dpy);
    lastError = 0;
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With no event mask, X delivers the event to the client that created the window.
    bool sent = XSendEvent(d, window, False, NoEventMask, &message) != 0;
    XSync(d, False);
    if (!sent || lastError) {
        error = "the window is gone";
        return false;
    }
    return true;
}

bool XSession::movePointer(unsigned long window, int x, int y, std::string& error) {
    Display* d = D(dpy);
    lastError = 0;
    int rx, ry;
    Window child;
    // This call waits for the server's answer, so its error has already arrived and no XSync is
    // needed before reading lastError.
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rx, &ry, &child) || lastError) {
        error = "the window is gone";
        return false;
    }
    // XTest takes screen coordinates, hence the translation above; -1 means the screen the pointer
    // is on.
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XSync(d, False);
    return true;
}

bool XSession::click(unsigned long window, int x, int y, std::string& error, int settleMs) {
    if (!movePointer(window, x, y, error)) return false;
    Display* d = D(dpy);
    // The program sees the pointer arrive before the press.
    usleep(useconds_t(settleMs) * 1000);
    // Press and release are each synced, so the server has handled the press before the release is
    // sent. The window is not checked again after the move.
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return true;
}

bool XSession::typeChord(unsigned long window, const std::vector<unsigned long>& keysyms, std::string& error) {
    // A failed press skips the release. That leaves no key down, because setChord finds its
    // failures before it presses anything.
    return setChord(window, keysyms, true, error) && setChord(window, keysyms, false, error);
}

bool XSession::setChord(unsigned long window, const std::vector<unsigned long>& keysyms, bool down,
                        std::string& error) {
    Display* d = D(dpy);
    lastError = 0;
    // Without a window manager nothing gives the window the focus. While an
    // open menu holds the keyboard, a focus change is only noted by the
    // program (NotifyWhileGrabbed), and the focus is ours already anyway.
    Window focus;
    int revert;
    XGetInputFocus(d, &focus, &revert);
    // Skipped when the window already has the focus, so the program gets no needless focus events.
    if (focus != window) XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    // A press may end the program (File > Exit): its keys are released all
    // the same, so none stays down in the server.
    if (lastError && down) {
        error = "the window is gone";
        return false;
    }
    // All key codes are gathered before the first key event, so a keysym missing on this keyboard
    // fails with nothing pressed.
    std::vector<KeyCode> codes;
    for (unsigned long sym : keysyms) {
        KeyCode code = XKeysymToKeycode(d, sym);
        if (code == 0) {
            error = std::string("no key gives ") + XKeysymToString(sym) + " on this keyboard";
            return false;
        }
        // An upper-case letter or a symbol above a digit needs Shift.
        if (XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym)
            codes.push_back(XKeysymToKeycode(d, XK_Shift_L));
        // Shift, where needed, goes in just before its key, so "A" becomes Shift and then the A
        // key. A release builds the same list again and lets go of that Shift too.
        codes.push_back(code);
    }
    if (down) {
        for (KeyCode code : codes) XTestFakeKeyEvent(d, code, True, CurrentTime);
    } else {
        // For ctrl+shift+s, s goes up first, then Shift, then Control, so the modifiers still hold
        // while the main key is released.
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
    }
    XSync(d, False);
    return true;
}

void XSession::shutdown() {
    if (dpy) {
        // Unregistered before closing, since Xlib frees the display and a later one could get the
        // same address.
        removeSession(D(dpy));
        XCloseDisplay(D(dpy));
    }
    dpy = nullptr;
    // Holds only for a server this session started; a display given to connect keeps running.
    if (server > 0) {
        kill(server, SIGTERM);
        // Waits up to 100 times 20 ms, about two seconds, for the server to end by itself before
        // it is killed. Either way it is reaped and `server` returns to -1, so a second call does
        // nothing.
        for (int i = 0; i < 100; i++) {
            if (waitpid(server, nullptr, WNOHANG) == server) {
                server = -1;
                return;
            }
            usleep(20000);
        }
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        server = -1;
    }
}

}  // namespace harness
