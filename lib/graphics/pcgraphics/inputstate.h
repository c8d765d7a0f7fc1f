// inputstate.h: the keys held and the pointer as the window last saw them,
// for programs that poll instead of waiting (GWindow::isKeyDown, getMouseX,
// getMouseY, isMouseButtonDown; the readers are in platform.h). Written by
// the graphics thread as input arrives, whether or not the queue keeps the
// events; read on any thread. Toolkit-free: a backend's key handlers report
// the keys held, the click rule (mouse.cpp) the pointer and buttons.
#ifndef VELLO_PCGRAPHICS_INPUTSTATE_H
#define VELLO_PCGRAPHICS_INPUTSTATE_H

#include <vector>

namespace pcgraphics {

// The key codes held down now, the whole set (graphics thread).
void setKeysDown(const std::vector<int>& keyCodes);

// The pointer is at (x, y) of the drawing area; a position outside the area
// (a drag that left it) is not kept (graphics thread).
void setPointer(double x, double y);

// Whether any mouse button is held down (graphics thread).
void setMouseButtonsDown(bool down);

// A new window whose drawing area is width x height: no key or button held,
// no pointer position yet (main thread, before its graphics thread starts).
void resetInputState(int width, int height);

// The window closed: its keys and buttons will send no release, so they are
// up; the last pointer position stays (main thread).
void releaseHeldInput();

}  // namespace pcgraphics

#endif
