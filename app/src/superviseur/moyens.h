#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "commun/reglages_construction.h"
#include "plateforme/processus.h"
#include "superviseur/etat.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// What the supervisor asks of the window, the tray and the application. Called from the
// reader and watchdog threads as well as the caller's; requests are fire-and-forget.
class RequetesSuperviseur {
 public:
  virtual ~RequetesSuperviseur() = default;
  // A screen of the shell page ("attente", "erreur", "arret").
  virtual void montrer_ecran(const std::string& ecran, const std::string& texte,
                             const std::optional<std::string>& note) = 0;
  // Loads an address in the main window; an invalid address changes nothing.
  virtual void charger_adresse(const std::string& adresse) = 0;
  // Unminimises, shows and focuses the main window.
  virtual void ramener_fenetre() = 0;
  // The main window's current address; nothing without a window or when it cannot be read.
  virtual std::optional<std::string> adresse_affichee() = 0;
  // Reloads the page the main window shows ("location.reload()").
  virtual void recharger_page() = 0;
  // Tray: status lines from an "etat" event object.
  virtual void ecrire_etat_plateau(const EvenementEtat& etat) = 0;
  // Tray: the task line.
  virtual void ecrire_tache_plateau(const std::optional<std::string>& titre,
                                    const std::optional<std::string>& progression) = 0;
  // Tray: the message line; the empty text clears it.
  virtual void ecrire_message_plateau(const std::string& texte) = 0;
  // The final exit (installs a held update, then requests exit code 0).
  virtual void terminer_application() = 0;
  // Ends the application with this exit code, installing nothing.
  virtual void quitter(int code) = 0;
};

// What the supervisor's operations work on; a small value copied into the threads they
// start, which keeps everything alive for as long as those threads run.
struct MoyensSuperviseur {
  std::shared_ptr<Superviseur> superviseur;
  std::shared_ptr<plateforme::Processus> processus;
  std::shared_ptr<RequetesSuperviseur> requetes;
  std::chrono::milliseconds delai_surveillance = reglages_construction::DELAI_SURVEILLANCE;
};

}  // namespace ostrel
