#include "plateforme/linux/dialogues_gtk.h"

#include <gtk/gtk.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "plateforme/linux/ui.h"

namespace ostrel::plateforme_linux {
namespace {

// The answer of one box, handed from the UI thread to the waiting caller.
struct Reponse {
  std::mutex verrou;
  std::condition_variable donnee;
  std::optional<int> identifiant;
};

using Bouton = std::pair<std::string, GtkResponseType>;

void repondre(GtkDialog* boite, gint identifiant, gpointer donnees) {
  auto& reponse = **static_cast<std::shared_ptr<Reponse>*>(donnees);
  {
    std::lock_guard verrou(reponse.verrou);
    reponse.identifiant = identifiant;
  }
  reponse.donnee.notify_one();
  gtk_widget_destroy(GTK_WIDGET(boite));
}

// Shows the box on the UI thread, without a loop of its own there, and waits for its answer:
// the id of the chosen button, or GTK_RESPONSE_DELETE_EVENT when the box was closed.
int montrer(const std::string& titre, const std::string& message, std::vector<Bouton> boutons) {
  auto reponse = std::make_shared<Reponse>();
  sur_ui([=] {
    GtkWidget* boite =
        gtk_message_dialog_new(nullptr, GtkDialogFlags{}, GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(boite), titre.c_str());
    // Assistive technologies announce the box by the title the user sees, not GTK's generic
    // "Information".
    atk_object_set_name(gtk_widget_get_accessible(boite), titre.c_str());
    for (const auto& [libelle, identifiant] : boutons) gtk_dialog_add_button(GTK_DIALOG(boite), libelle.c_str(), identifiant);
    gtk_dialog_set_default_response(GTK_DIALOG(boite), boutons.back().second);
    // A message box hides from the task bar by default; with no window to hang on, it must not.
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(boite), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(boite), TRUE);
    gtk_window_set_position(GTK_WINDOW(boite), GTK_WIN_POS_CENTER);
    g_signal_connect_data(
        boite, "response", G_CALLBACK(repondre), new std::shared_ptr<Reponse>(reponse),
        [](gpointer donnees, GClosure*) { delete static_cast<std::shared_ptr<Reponse>*>(donnees); },
        GConnectFlags{});
    gtk_window_present(GTK_WINDOW(boite));
  });
  std::unique_lock verrou(reponse->verrou);
  reponse->donnee.wait(verrou, [&] { return reponse->identifiant.has_value(); });
  return *reponse->identifiant;
}

}  // namespace

void DialoguesGtk::informer(const std::string& titre, const std::string& message) {
  montrer(titre, message, {{"OK", GTK_RESPONSE_OK}});
}

bool DialoguesGtk::demander(const std::string& titre, const std::string& message, const std::string& accepter,
                            const std::string& refuser) {
  // The affirmative button last, on the right, as GNOME places it; Enter chooses it.
  return montrer(titre, message, {{refuser, GTK_RESPONSE_REJECT}, {accepter, GTK_RESPONSE_ACCEPT}}) ==
         GTK_RESPONSE_ACCEPT;
}

}  // namespace ostrel::plateforme_linux
