/* Baseline of the start-up benchmark: the least a GTK 3 + WebKitGTK program does to show a page
 * in a window like Ostrel's (same title, same size, default web context and settings). */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    g_printerr("usage : fenetre_nue PAGE.html\n");
    return 2;
  }
  GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(fenetre), "Ostrel");
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 1180, 820);
  g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  GtkWidget* vue = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(fenetre), vue);
  GFile* page = g_file_new_for_commandline_arg(argv[1]);
  gchar* adresse = g_file_get_uri(page);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vue), adresse);
  g_free(adresse);
  g_object_unref(page);

  gtk_widget_show_all(fenetre);
  gtk_main();
  return 0;
}
