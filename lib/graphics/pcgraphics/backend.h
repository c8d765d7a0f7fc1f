// backend.h: the contract between the platform core and a window system's
// backend, both ways. Internal to pcgraphics.
//
// Down: the table of operations a backend fills in (Backend), called by the
// core on the main thread. A backend with a thread and an event loop of its
// own (GTK; Win32 and the browser's worker next) fills in only the smaller
// EventLoop, and the core's graphics thread (graphicsthread.cpp) makes the
// Backend of it: the thread's life, the jobs handed over from the main
// thread and the 50 ms repaint tick are written once, there.
//
// Up: what a backend reports, in the order it happened, through the report
// functions below (windowpolicy.cpp): pointer, keys, close request, menu
// commands, timer ticks, a window or display gone. What each means (the
// click rule, key pairing, the close rule, what File > Save does) is the
// core's; a backend only opens the window, shows the changed area, reports
// and runs its dialogs. A backend includes this header and the image's
// (image.h), never the platform's operations above it (platform.h).
#ifndef VELLO_GRAPHICS_PCGRAPHICS_BACKEND_H
#define VELLO_GRAPHICS_PCGRAPHICS_BACKEND_H

#include <string>

#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/keytracker.h"
#include "graphics/pcgraphics/mouse.h"
#include "graphics/pcgraphics/pctypes.h"
#include "runtime/messagebox.h"

namespace pcgraphics {

// Why no more events can come, for the queue's end of input: the end of the
// error a wait on an empty queue then raises.
const char* const NO_DISPLAY = "the graphics window has no display";
const char* const WINDOW_NOT_OPENED = "the graphics window could not be opened";
const char* const WINDOW_CLOSED = "the graphics window was closed";
const char* const DISPLAY_LOST = "the display was lost";
// While the program keeps its window hidden.
const char* const WINDOW_HIDDEN = "the graphics window is hidden";

// How the start of a backend's window went. DisplayLost: a display was
// opened and went away before the window was up.
enum class StartResult { Started, ThreadFailed, TimedOut, NoDisplay, DisplayLost };

// Texts reach a backend as UTF-8 (the core converts the program's bytes).
struct Backend {
    // Opens the window for the existing image of width x height, captioned
    // title, and returns once it is on the screen (waiting at most 3000 ms).
    // An error met meanwhile is raised here, on the calling thread, once
    // what was opened is closed again.
    StartResult (*start)(int width, int height, const std::string& title);
    // Closes the window and ends its thread (waiting at most 3000 ms); from
    // the graphics thread itself (File > Exit) without the wait.
    void (*stop)();
    void (*setVisible)(bool flag);
    void (*setTitle)(const std::string& title);
    // Brings the changed area (the whole image when nothing changed) to the
    // screen and returns when it is shown; false when nothing shows the image.
    bool (*flush)();
    // A modal box; false when it cannot be shown (the caller falls back to
    // standard error).
    bool (*showMessageBox)(const std::string& caption, const std::string& text, MessageBoxIcon icon);
    // Puts a copy of the image on the clipboard (graphics thread).
    void (*copyToClipboard)(const ImageSnapshot& image);
    // Asks for the file to save the picture to; "" when cancelled (graphics thread).
    std::string (*askSaveFile)();
    // Where the graphics thread's life stands.
    ThreadState (*threadState)();
    // Starts a repeating timer whose ticks (reportTimerTick) come every
    // periodMs (>= 1) milliseconds on a fixed schedule from now.
    void (*startTimer)(int timerId, int periodMs);
    // Stops it; once this returns, no tick of it is reported any more.
    void (*stopTimer)(int timerId);
    // Where the image is made for this backend's window; null: the heap.
    const ImageMemory* imageMemory = nullptr;
};

// What a backend with its own event loop gives the core's graphics thread.
// Graphics thread unless said otherwise.
struct EventLoop {
    // First thing on a new graphics thread: opens the display. False when
    // there is none (the thread then ends).
    bool (*connect)();
    // Opens the window: a drawing area of exactly width x height, the menu
    // bar of MENU_ITEMS, and the close button reporting instead of closing;
    // returns once it has been painted (or after a bounded wait).
    void (*openWindow)(int width, int height, const std::string& title);
    // Closes it (an open menu first); nothing when there is none.
    void (*closeWindow)();
    bool (*hasWindow)();
    // Runs the loop until quitLoop; then drainLoop lets the system drop what
    // a closed window left queued.
    void (*runLoop)();
    void (*quitLoop)();
    void (*drainLoop)();
    // Any thread: runs fn(data) on the loop soon. Only queues, never waits.
    void (*post)(void (*fn)(void* data), void* data);
    // Calls repaintTick every periodMs until it answers false; nothing when
    // it runs already.
    void (*startRepaintTick)(unsigned periodMs);
    void (*stopRepaintTick)();
    // Shows `rect` of the image on the window (reading it under an
    // ImageGuard); with `wait`, returns once the screen shows it. False
    // when there is no window.
    bool (*showArea)(PixelRect rect, bool wait);
    void (*setVisible)(bool flag);
    void (*setTitle)(const std::string& title);
    // A modal box over the window, or alone when there is none.
    void (*messageBox)(const std::string& caption, const std::string& text, MessageBoxIcon icon);
    void (*copyToClipboard)(const ImageSnapshot& image);
    std::string (*askSaveFile)();
    // Main thread: timers on the loop, each tick reported with reportTimerTick.
    void (*startTimer)(int timerId, int periodMs);
    void (*stopTimer)(int timerId);
    // Memory for the image that the system shows without copying it first;
    // null: the heap.
    const ImageMemory* imageMemory = nullptr;
};

// The Backend the core's graphics thread makes of an event loop. One loop
// per program (the system it was built for).
const Backend& threadedBackend(const EventLoop& loop);

const Backend& headlessBackend();

// The backend a program gets when it selects none: the window system it was
// built for, or headless in vello_graphics_headless (which links none).
const Backend& defaultBackend();

// The backend InitGraphics uses (platform.cpp).
const Backend& activeBackend();

// --- The menu bar -------------------------------------------------------------

// The window's commands, by their fixed numbers.
enum class MenuCommand { SavePicture = 320, Exit = 323, CopyToClipboard = 360, About = 424, SystemInfo = 425 };

// One entry of the menu bar, in order: a drop-down menu's title (isMenu), an
// item of the last menu, or a separator (label null). "&" marks the access
// letter.
struct MenuItem {
    bool isMenu;
    const char* label;
    MenuCommand command;
};
extern const MenuItem MENU_ITEMS[];
extern const int MENU_ITEM_COUNT;

// --- What a backend reports (its graphics thread) --------------------------------

// A pointer message at (x, y), whole pixels of the drawing area.
void reportPointer(MouseMessage message, double x, double y);
// A key went down or up; hardwareKey tells keys apart, whatever they mean.
// True when the key was reported to the program (the system's own use of
// the key, such as moving the focus, should then not happen).
bool reportKeyPress(unsigned int hardwareKey, KeyMeaning meaning, int modifiers);
bool reportKeyRelease(unsigned int hardwareKey, int modifiers);
// The window lost the keyboard: the keys held send no release.
void reportKeyboardLost();
// The user asked to close the window (close button, Alt+F4); the window
// stays until the core closes it.
void reportCloseRequest();
void reportMenuCommand(MenuCommand command);
void reportTimerTick(int timerId);
// Another client destroyed the window: the backend has forgotten it.
void reportWindowGone();
// The display went away under the graphics thread, which never returns to
// its loop: the backend has forgotten its window without touching it.
void reportDisplayLost();
// The repaint tick's work: shows what changed. False when nothing did and
// the tick may stop; the next drawing starts it again.
bool repaintTick();

}  // namespace pcgraphics

#endif
