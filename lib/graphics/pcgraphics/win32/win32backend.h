// win32backend.h: what the Win32 backend's files share: the two windows of
// the graphics thread, input, the menu bar and its dialogs, timers.
// Graphics thread unless said otherwise.
#ifndef VELLO_PCGRAPHICS_WIN32_WIN32BACKEND_H
#define VELLO_PCGRAPHICS_WIN32_WIN32BACKEND_H

#include <windows.h>

#include <string>

#include "graphics/pcgraphics/image.h"
#include "runtime/messagebox.h"

namespace pcgraphics {

// The private message that carries a call onto the loop (wParam the
// function, lParam its data): WM_USER + 402, the repaint request's number,
// since the core's synchronous repaint is one such call.
const UINT WM_VELLO_CALL = WM_USER + 402;

// The graphics window, or null when none is open.
HWND graphicsWindowHandle();
// The loop's hidden window, which takes posted calls and timer ticks even
// while no graphics window is open; null before connect. Any thread.
HWND loopWindowHandle();

// Mouse, key and focus messages of the graphics window, reported to the
// core. True when the message is done with (the window procedure returns 0).
bool handleInputMessage(UINT message, WPARAM wParam, LPARAM lParam);

// The menu bar of MENU_ITEMS; the built-in icon.
HMENU createMenuBar();
HICON createWindowIcon();
// The save dialog; "" when cancelled. The path is UTF-8.
std::string askSaveFileWithDialog();
void copyImageToWin32Clipboard(const ImageSnapshot& image);
void showWin32MessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon);

// Program timers (start and stop on the main thread, ticks on the loop).
void startWin32Timer(int timerId, int periodMs);
void stopWin32Timer(int timerId);
// A WM_TIMER of the loop window: reports the tick when it is one of ours.
void handleTimerMessage(UINT_PTR slot);
// A new loop window (the last one ended with its thread): sets the timers
// still running on it.
void rearmWin32Timers();

}  // namespace pcgraphics

#endif
