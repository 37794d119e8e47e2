#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/moteur_fenetres.h"

namespace ostrel::essais_windows {

class FenetreEssai;

// The window engine of the whole-program tests: plain Win32 windows without a web engine. Each
// window writes what the shell asks of it on the program's standard output (sortie_essai.h):
// {"fenetre":label,"requete":…} with "charger" (an address the navigation rule let through, the
// first one included), "refusee" (one it turned away), "script", "afficher", "cacher",
// "desminimiser", "focus", "fermeture" (the close button, "fermee": whether the shell let it
// close). Its address is the last one loaded, as a web engine reports it. Its pages load at once;
// it loses its page only when the test says so.
class MoteurEssai final : public plateforme_windows::MoteurFenetres {
 public:
  Resultat<std::unique_ptr<plateforme::Fenetre>> creer(const plateforme::ReglagesFenetre& reglages,
                                                       plateforme_windows::ContexteFenetreWindows contexte) override;

  // Any thread, as a user or a page would. False: no window has this label.
  bool fermer(std::string_view etiquette);
  // Any thread: the window's engine loses its page, as when its page's process ends.
  bool perdre_page(std::string_view etiquette);
  // What the title bar's buttons send (SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE).
  bool commande_systeme(std::string_view etiquette, WPARAM commande);
  struct EtatFenetre {
    bool maximisee, minimisee, visible;
  };
  // Nothing when no window has this label.
  std::optional<EtatFenetre> etat(std::string_view etiquette);
  // A call of the built-in page through the invoke bridge, answered on the UI thread; nothing
  // when the window does not show that page, or without an answer in time.
  std::optional<Resultat<std::string>> appeler(std::string_view etiquette, plateforme::AppelPage appel);

 private:
  friend class FenetreEssai;
  FenetreEssai* trouver(std::string_view etiquette);
  void retirer(FenetreEssai* fenetre);

  std::mutex verrou_;
  std::vector<FenetreEssai*> fenetres_;
};

}  // namespace ostrel::essais_windows
