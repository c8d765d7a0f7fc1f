// menus.h: what the window's menu bar commands do.
// Runs on the graphics thread, called from the menu items' "activate"
// handlers. The menu bar itself is built with the window.
#ifndef VELLO_PCGRAPHICS_MENUS_H
#define VELLO_PCGRAPHICS_MENUS_H

namespace pcgraphics {

// File > Save picture...: asks for a file name and writes the image as a
// 24-bit BMP; an unopenable file shows "Error writing to file.".
void menuSavePicture();

// Edit > Copy image to clipboard: puts a copy of the image on the clipboard.
void menuCopyToClipboard();

// File > Exit: repaints, stops the graphics thread and ends the process with
// status 0 at once (no exit prompt). Never returns.
[[noreturn]] void menuExit();

// Help > About Tamsel Libraries... and Help > System and environment info...:
// these commands do nothing.
void menuAbout();
void menuSystemInfo();

}  // namespace pcgraphics

#endif
