#include "linux/boite_gtk.h"

#include <gtk/gtk.h>

namespace ostrel::plateforme_linux {

void ouvrir_boite(const std::string& titre, const std::string& message, const std::vector<BoutonBoite>& boutons,
                  GtkWindow* parent, std::function<void(int)> sur_reponse) {
  GtkWidget* boite =
      gtk_message_dialog_new(parent, GtkDialogFlags{}, GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(boite), titre.c_str());
  // Assistive technologies announce the box by the title the user sees, not GTK's generic
  // "Information".
  atk_object_set_name(gtk_widget_get_accessible(boite), titre.c_str());
  for (const auto& [libelle, reponse] : boutons) gtk_dialog_add_button(GTK_DIALOG(boite), libelle.c_str(), reponse);
  gtk_dialog_set_default_response(GTK_DIALOG(boite), boutons.back().second);
  if (!parent) {
    // A message box hides from the task bar by default; with no window to hang on, it must not.
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(boite), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(boite), TRUE);
    gtk_window_set_position(GTK_WINDOW(boite), GTK_WIN_POS_CENTER);
  }
  g_signal_connect_data(
      boite, "response", G_CALLBACK(+[](GtkDialog* boite, gint reponse, gpointer rappel) {
        (*static_cast<std::function<void(int)>*>(rappel))(reponse);
        gtk_widget_destroy(GTK_WIDGET(boite));
      }),
      new std::function<void(int)>(std::move(sur_reponse)),
      [](gpointer rappel, GClosure*) { delete static_cast<std::function<void(int)>*>(rappel); }, GConnectFlags{});
  gtk_window_present(GTK_WINDOW(boite));
}

}  // namespace ostrel::plateforme_linux
