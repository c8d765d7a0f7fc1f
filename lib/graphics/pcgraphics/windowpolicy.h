// windowpolicy.h: what the window's input and commands mean, the same on
// every system: the close rule, the menu commands (File > Save picture...,
// File > Exit, Edit > Copy image to clipboard), and the keys held. The
// backend's reports (backend.h) arrive here. Graphics thread, except
// resetWindowPolicy.
#ifndef VELLO_GRAPHICS_PCGRAPHICS_WINDOWPOLICY_H
#define VELLO_GRAPHICS_PCGRAPHICS_WINDOWPOLICY_H

namespace pcgraphics {

// A new window: no key held (main thread, before its backend starts).
void resetWindowPolicy();

// File > Save picture...: asks the backend for a file name and writes the
// image as a 24-bit BMP; a file that cannot be written shows "Error writing
// to file." captioned "VelloLib application".
void savePictureFromMenu();

// Edit > Copy image to clipboard: puts a copy of the image on the clipboard.
void copyImageFromMenu();

// File > Exit: shows the window's last picture, stops the graphics thread
// and ends the process with status 0 at once (no exit prompt).
[[noreturn]] void exitFromMenu();

}  // namespace pcgraphics

#endif
