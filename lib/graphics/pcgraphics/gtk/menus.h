// menus.h: the window's menu bar, what its commands do, and the window's
// icon. Runs on the graphics thread; the commands are called from the menu
// items' "activate" handlers.
#ifndef VELLO_PCGRAPHICS_MENUS_H
#define VELLO_PCGRAPHICS_MENUS_H

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkPixbuf GdkPixbuf;

namespace pcgraphics {

// The menu bar: File (Save picture..., Exit), Edit (Copy image to clipboard),
// Help (About Tamsel Libraries..., System and environment info...).
GtkWidget* createMenuBar();

// Runs a modal dialog and destroys it; the response (GTK_RESPONSE_NONE or
// GTK_RESPONSE_DELETE_EVENT when another client destroyed or closed it, in
// which case it is not destroyed twice).
int runDialogAndDestroy(GtkWidget* dialog);

// The built-in 32 x 32 icon (a new reference, for the caller to release).
GdkPixbuf* createWindowIcon();

// File > Save picture...: asks for a file name and writes the image as a
// 24-bit BMP; an unopenable file shows "Error writing to file.".
void menuSavePicture();

// Edit > Copy image to clipboard: puts a copy of the image on the clipboard.
void menuCopyToClipboard();

// File > Exit: repaints, stops the graphics thread and ends the process with
// status 0 at once (no exit prompt). Never returns.
[[noreturn]] void menuExit();

// Before GTK starts (main thread, no graphics thread running): where no
// D-Bus session can be reached, and the user chose no settings backend, GTK
// keeps its settings in memory; else the file chooser's settings go to dconf,
// which warns on the console at every change it cannot commit. With a session
// bus the user's settings stay in use.
void keepSettingsOffAMissingSessionBus();

// Help > About Tamsel Libraries... and Help > System and environment info...:
// these commands do nothing.
void menuAbout();
void menuSystemInfo();

}  // namespace pcgraphics

#endif
