// gtkwindow.h: the GTK backend's entry points for platform.cpp. Everything
// here is called on the main thread (or, for shut-down, on the graphics
// thread itself); the GTK work happens on the graphics thread.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_GTKWINDOW_H
#define VELLO_GRAPHICS_PCGRAPHICS_GTKWINDOW_H

#include <string>

namespace pcgraphics {

// How the start of the graphics thread and its window went.
enum class StartResult { Started, ThreadFailed, TimedOut, NoDisplay };

// Starts the graphics thread and waits at most 3000 ms for its window; the
// offscreen image must exist already.
StartResult startGraphicsWindow();

// Destroys the window and ends the graphics thread's loop, waiting at most
// 3000 ms for it; then frees the image. On the graphics thread itself the
// wait is skipped.
void closeGraphicsWindow();

// Shows or hides the window, and sets its caption; both wait for the graphics thread.
void showGraphicsWindow(bool flag);
void setGraphicsWindowTitle(const std::string& title);

}  // namespace pcgraphics

#endif
