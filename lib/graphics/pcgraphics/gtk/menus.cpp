// menus.cpp: the GTK window's menu bar (the core's MENU_ITEMS, each item
// reporting its command), the save dialog and the clipboard the commands
// use, and the window's built-in icon.
// Graphics thread: the commands run inside the GTK main loop; the dialog's
// own loop keeps the window painted and the mouse served meanwhile.
#include "graphics/pcgraphics/gtk/menus.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdint>

#include <string>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/gtk/gtkwindow.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/imagefile.h"
#include "graphics/pcgraphics/pixbuf/pixbufimage.h"
#include "graphics/pcgraphics/windowicon.h"

namespace pcgraphics {

namespace {

// Whether GDBus can reach a session bus: an address given, the per-user
// socket, or dbus-launch to start one for this X display.
bool sessionBusReachable() {
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (runtime != nullptr && *runtime != '\0' && ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 &&
        S_ISSOCK(info.st_mode)) {
        return true;
    }
    const char* display = g_getenv("DISPLAY");
    gchar* launcher = g_find_program_in_path("dbus-launch");
    bool canLaunch = launcher != nullptr && display != nullptr && *display != '\0';
    g_free(launcher);
    return canLaunch;
}

bool hasExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return base.find('.') != std::string::npos;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The dialog confirmed the name as typed; a name that gained ".bmp" may
// still hit an existing file, so ask about that one here.
bool confirmReplace(GtkWindow* parent, const std::string& path) {
    gchar* base = g_path_get_basename(path.c_str());
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                                            "A file named \"%s\" already exists. Do you want to replace it?", base);
    g_free(base);
    gtk_window_set_title(GTK_WINDOW(box), "Save image as bitmap file");
    return runDialogAndDestroy(box) == GTK_RESPONSE_YES;
}

// Asks for the file to save to; "" when the user cancels.
std::string askForBitmapFile() {
    GtkWindow* parent = GTK_WINDOW(graphicsWindowWidget());
    std::string typed;
    for (;;) {
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new("Save image as bitmap file", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                        GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, "Bitmap file");
        gtk_file_filter_add_pattern(filter, "*.bmp");
        gtk_file_chooser_add_filter(chooser, filter);
        if (!typed.empty()) gtk_file_chooser_set_filename(chooser, typed.c_str());
        // Held, as in runDialogAndDestroy, for a dialog destroyed from outside.
        g_object_ref(dialog);
        int response = gtk_dialog_run(GTK_DIALOG(dialog));
        gchar* chosen = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(chooser) : nullptr;
        gtk_widget_destroy(dialog);
        g_object_unref(dialog);
        if (chosen == nullptr) return "";
        std::string path = chosen;
        g_free(chosen);
        if (hasExtension(path)) return path;
        typed = path;
        path += ".bmp";
        if (!fileExists(path) || confirmReplace(parent, path)) return path;
    }
}


// GTK marks the access letter with "_" where the core's labels have "&".
std::string mnemonic(const char* label) {
    std::string text = label;
    for (char& c : text) {
        if (c == '&') c = '_';
    }
    return text;
}

void onItemActivated(GtkMenuItem*, gpointer command) {
    reportMenuCommand(static_cast<MenuCommand>(GPOINTER_TO_INT(command)));
}

void addMenuItem(GtkWidget* menu, const MenuItem& entry) {
    if (entry.label == nullptr) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        return;
    }
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(mnemonic(entry.label).c_str());
    g_signal_connect(item, "activate", G_CALLBACK(onItemActivated), GINT_TO_POINTER(static_cast<int>(entry.command)));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

GtkWidget* addMenu(GtkWidget* bar, const char* label) {
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(mnemonic(label).c_str());
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    return menu;
}

}  // namespace

int runDialogAndDestroy(GtkWidget* dialog) {
    // Held, so that a dialog another client destroyed meanwhile is still an
    // object here, and its second destroy a harmless one.
    g_object_ref(dialog);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return response;
}

std::string askSaveFileWithGtk() {
    return askForBitmapFile();
}

void copyImageToGtkClipboard(const ImageSnapshot& shot) {
    GdkPixbuf* pixbuf = pixbufFromSnapshot(shot);
    if (pixbuf == nullptr) return;  // clipboard failures are ignored
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_image(clipboard, pixbuf);
    g_object_unref(pixbuf);
}

void keepSettingsOffAMissingSessionBus() {
    if (g_getenv("GSETTINGS_BACKEND") != nullptr || sessionBusReachable()) return;
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
}

GdkPixbuf* createWindowIcon() {
    GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
    guchar* pixels = gdk_pixbuf_get_pixels(icon);
    int stride = gdk_pixbuf_get_rowstride(icon);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            guchar* px = pixels + y * stride + x * 4;
            guint32 rgba;
            switch (WINDOW_ICON_ROWS[y][x]) {
            case 'b': rgba = 0x2F6FD0FF; break;
            case 'd': rgba = 0x2458A8FF; break;
            case 'w': rgba = 0xFFFFFFFF; break;
            default: rgba = 0x00000000; break;
            }
            px[0] = (rgba >> 24) & 0xFF;
            px[1] = (rgba >> 16) & 0xFF;
            px[2] = (rgba >> 8) & 0xFF;
            px[3] = rgba & 0xFF;
        }
    }
    return icon;
}

GtkWidget* createMenuBar() {
    GtkWidget* bar = gtk_menu_bar_new();
    GtkWidget* menu = nullptr;
    for (int i = 0; i < MENU_ITEM_COUNT; i++) {
        const MenuItem& entry = MENU_ITEMS[i];
        if (entry.isMenu) {
            menu = addMenu(bar, entry.label);
        } else if (menu != nullptr) {
            addMenuItem(menu, entry);
        }
    }
    return bar;
}

}  // namespace pcgraphics
