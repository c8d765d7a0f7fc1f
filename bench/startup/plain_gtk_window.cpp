// plain_gtk_window: the baseline of startup_bench. The window a learner would
// write with GTK and cairo alone: the same title, a menu bar with a File
// menu, and a 600 x 600 drawing area painted white; OpenGL disabled, as the
// library does it. Runs until it is killed.
#include <gtk/gtk.h>

namespace {

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    g_setenv("GDK_GL", "disable", FALSE);
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Recursive Trees");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), 10, 2);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget* bar = gtk_menu_bar_new();
    GtkWidget* file = gtk_menu_item_new_with_mnemonic("_File");
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label("Exit"));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(file), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), file);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 600, 600);
    g_signal_connect(area, "draw", G_CALLBACK(onDraw), nullptr);
    gtk_box_pack_start(GTK_BOX(box), area, FALSE, FALSE, 0);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
