// A window titled "Key Probe" that says on standard output when each key
// goes down and up, and how long it was held: vello-check's tests press
// and hold keys in it. Plain Xlib, so auto-repeat shows as it comes.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    // No auto-repeat: one press and one release for a key held down.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 100, 0, 0, 0xffffff);
    XStoreName(d, w, "Key Probe");
    XSelectInput(d, w, KeyPressMask | KeyReleaseMask | ExposureMask);
    XMapWindow(d, w);
    std::map<unsigned, Time> down;
    while (true) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != KeyPress && e.type != KeyRelease) continue;
        const char* name = XKeysymToString(XkbKeycodeToKeysym(d, KeyCode(e.xkey.keycode), 0, 0));
        if (e.type == KeyPress && !down.count(e.xkey.keycode)) {
            down[e.xkey.keycode] = e.xkey.time;
            std::printf("pressed %s\n", name ? name : "?");
        } else if (e.type == KeyRelease) {
            std::printf("released %s after %lu ms\n", name ? name : "?", e.xkey.time - down[e.xkey.keycode]);
            down.erase(e.xkey.keycode);
        }
        std::fflush(stdout);
    }
}
