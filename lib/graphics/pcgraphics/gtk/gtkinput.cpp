// gtkinput.cpp: the GTK window's key events, the drawing area's pointer
// events and the close request (delete-event), reported to the core in the
// order GDK delivers them; what they mean is the core's. Graphics thread.
#include "graphics/pcgraphics/gtk/gtkinput.h"

#include <gtk/gtk.h>

#include <cmath>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/gtk/gtkkeys.h"

namespace pcgraphics {

namespace {

gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer) {
    // The menu's mnemonics (Alt+F opens File) go first and report no key.
    // Only with Alt: without it GTK would also give F10 to the menu bar.
    if ((event->state & GDK_MOD1_MASK) && gtk_window_activate_key(GTK_WINDOW(widget), event)) return TRUE;
    // Keys we report stop here: the window's own bindings (arrows and Tab
    // move the focus, F10 opens the menu bar) would take them away.
    return reportKeyPress(event->hardware_keycode, translateKey(event->keyval), translateModifiers(event->state));
}

gboolean onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer) {
    return reportKeyRelease(event->hardware_keycode, translateModifiers(event->state));
}

// Keys held while the focus goes elsewhere send no release to us.
gboolean onFocusOut(GtkWidget*, GdkEventFocus*, gpointer) {
    reportKeyboardLost();
    return FALSE;
}

// The close button (or Alt+F4): the window stays; the core decides.
gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer) {
    reportCloseRequest();
    return TRUE;
}

// The drawing area's button and motion events, as MouseMessages in its own
// coordinates; double and triple presses are ignored. FALSE lets other
// handlers run.
gboolean onPointerEvent(GtkWidget*, GdkEvent* event, gpointer) {
    MouseMessage message = MouseMessage::Other;
    double x = 0, y = 0;
    switch (event->type) {
    case GDK_MOTION_NOTIFY:
        message = MouseMessage::Move;
        x = event->motion.x;
        y = event->motion.y;
        break;
    case GDK_BUTTON_PRESS:  // GDK_2BUTTON_PRESS and GDK_3BUTTON_PRESS come on top of these
    case GDK_BUTTON_RELEASE: {
        bool down = event->type == GDK_BUTTON_PRESS;
        switch (event->button.button) {
        case 1: message = down ? MouseMessage::LeftDown : MouseMessage::LeftUp; break;
        case 2: message = down ? MouseMessage::MiddleDown : MouseMessage::MiddleUp; break;
        case 3: message = down ? MouseMessage::RightDown : MouseMessage::RightUp; break;
        default: break;
        }
        x = event->button.x;
        y = event->button.y;
        break;
    }
    default: break;
    }
    // Whole pixels of the drawing area, as the window reports positions.
    if (message != MouseMessage::Other) reportPointer(message, std::floor(x), std::floor(y));
    return FALSE;
}

}  // namespace

void connectInputSignals(GtkWidget* toplevel) {
    gtk_widget_add_events(toplevel, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(toplevel, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
    g_signal_connect(toplevel, "key-release-event", G_CALLBACK(onKeyRelease), nullptr);
    g_signal_connect(toplevel, "focus-out-event", G_CALLBACK(onFocusOut), nullptr);
    g_signal_connect(toplevel, "delete-event", G_CALLBACK(onDeleteEvent), nullptr);
}

void connectPointerSignals(GtkWidget* area) {
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(area, "button-press-event", G_CALLBACK(onPointerEvent), nullptr);
    g_signal_connect(area, "button-release-event", G_CALLBACK(onPointerEvent), nullptr);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(onPointerEvent), nullptr);
}

}  // namespace pcgraphics
