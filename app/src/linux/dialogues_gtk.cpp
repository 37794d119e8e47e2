#include "linux/dialogues_gtk.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <gtk/gtk.h>

#include "linux/boite_gtk.h"
#include "linux/ui.h"

namespace ostrel::plateforme_linux {
namespace {

// The answer of one box, handed from the UI thread to the waiting caller.
struct Reponse {
  std::mutex verrou;
  std::condition_variable donnee;
  std::optional<int> identifiant;
};

// Shows the box on the UI thread, without a loop of its own there, and waits for its answer:
// the id of the chosen button, or GTK_RESPONSE_DELETE_EVENT when the box was closed.
int montrer(const std::string& titre, const std::string& message, std::vector<BoutonBoite> boutons) {
  auto reponse = std::make_shared<Reponse>();
  sur_ui([=] {
    ouvrir_boite(titre, message, boutons, nullptr, [reponse](int identifiant) {
      {
        std::lock_guard verrou(reponse->verrou);
        reponse->identifiant = identifiant;
      }
      reponse->donnee.notify_one();
    });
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
