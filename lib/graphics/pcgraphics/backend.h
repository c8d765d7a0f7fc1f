// backend.h: the table of operations a window-system backend fills in, and
// the two there are: GTK (gtk/, the one users get) and headless
// (headless/: the image alone, for tests and when no display opens).
// Internal to pcgraphics.
//
// The portable side (platform.cpp) calls these on the main thread; a backend
// does its toolkit work on its own graphics thread. Input goes upward only
// through the shared functions of mouse.h and gevents.h (handleMouseMessage,
// enqueueEvent), never from a backend straight into user code. Keyboard and
// timer events take the same road: the backend turns its key and timer
// callbacks into GKeyEvent and GTimerEvent with enqueueEvent, and reports
// the keys it holds with setKeysDown (inputstate.h); the timers are the two
// last operations of the table.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_BACKEND_H
#define VELLO_GRAPHICS_PCGRAPHICS_BACKEND_H

#include <string>

#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/pctypes.h"
#include "runtime/messagebox.h"

namespace pcgraphics {

// Why no more events can come, for eventqueue::endInput: the end of the
// error a wait on an empty queue then raises.
const char* const NO_DISPLAY = "the graphics window has no display";
const char* const WINDOW_NOT_OPENED = "the graphics window could not be opened";
const char* const WINDOW_CLOSED = "the graphics window was closed";
const char* const DISPLAY_LOST = "the display was lost";
// For eventqueue::hideInput, while the program keeps its window hidden.
const char* const WINDOW_HIDDEN = "the graphics window is hidden";

// How the start of a backend's window went.
enum class StartResult { Started, ThreadFailed, TimedOut, NoDisplay };

struct Backend {
    // Opens the window for the existing image of width x height, captioned
    // title, and returns once it is on the screen (waiting at most 3000 ms).
    // An error the graphics thread meets meanwhile is raised here, on the
    // calling thread, once that thread has closed what it had opened.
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
    // Starts a repeating timer that queues GTimerEvent(TIMER_TICKED, timerId)
    // every periodMs (>= 1) milliseconds on a fixed schedule from now.
    void (*startTimer)(int timerId, int periodMs);
    // Stops it; once this returns, no tick of it is queued any more.
    void (*stopTimer)(int timerId);
};

const Backend& headlessBackend();

// The backend a program gets when it selects none: GTK in vello_graphics,
// headless in vello_graphics_headless (which links no GTK).
const Backend& defaultBackend();

// The backend InitGraphics uses (platform.cpp).
const Backend& activeBackend();

}  // namespace pcgraphics

#endif
