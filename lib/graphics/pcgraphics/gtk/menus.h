// menus.h: the GTK window's menu bar, its dialogs, and the window's icon.
// Graphics thread; the items report their commands to the core.
#ifndef VELLO_PCGRAPHICS_MENUS_H
#define VELLO_PCGRAPHICS_MENUS_H

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkPixbuf GdkPixbuf;

namespace pcgraphics {

// The menu bar of the core's MENU_ITEMS (backend.h).
GtkWidget* createMenuBar();

// Runs a modal dialog and destroys it; the response (GTK_RESPONSE_NONE or
// GTK_RESPONSE_DELETE_EVENT when another client destroyed or closed it, in
// which case it is not destroyed twice).
int runDialogAndDestroy(GtkWidget* dialog);

// The built-in 32 x 32 icon (a new reference, for the caller to release).
GdkPixbuf* createWindowIcon();

// Before GTK starts (its graphics thread, while the main thread waits): where no
// D-Bus session can be reached, and the user chose no settings backend, GTK
// keeps its settings in memory; else the file chooser's settings go to dconf,
// which warns on the console at every change it cannot commit. With a session
// bus the user's settings stay in use.
void keepSettingsOffAMissingSessionBus();

}  // namespace pcgraphics

#endif
