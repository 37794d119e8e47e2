#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "plateforme/fenetre.h"

namespace ostrel::plateforme {

// A call made by a page through the invoke bridge. `origine` is the serialised origin of
// the calling frame as the engine reports it ("null" for opaque origins, empty when absent).
struct AppelPage {
  std::string commande;
  std::string etiquette_fenetre;
  std::string origine;
  bool page_integree = false;  // the frame is the shell's own built-in page
  std::string arguments_json;
};

// Where the built-in page is served.
struct OrigineRessources {
  std::string schema;
  std::string hote;
};

struct GestionnairesApplication {
  // Start-up step, on the UI thread before the event loop; a failure makes start-up fail.
  std::function<Resultat<void>()> preparer;
  // Start-up failed (the shell's own initialisation, or `preparer`): the reason. The event loop
  // then does not run and `executer` returns a failure status.
  std::function<void(const std::string& raison)> sur_echec_demarrage;
  // A second launch of the program was handed to this instance.
  std::function<void()> sur_instance;
  // Close request of a window; true lets it close, false keeps it open.
  std::function<bool(Fenetre&)> sur_fermeture;
  // The system asked the application to exit without giving a status.
  std::function<void()> sur_demande_arret;
  // A page called a command through the invoke bridge (UI thread). Success carries a JSON text;
  // failure a ready-to-show text the page receives as rejection.
  std::function<Resultat<std::string>(const AppelPage&)> sur_appel;
};

// The webview window shell and its event loop.
class Coquille {
 public:
  virtual ~Coquille() = default;

  // Runs the start-up step then the event loop; returns the process exit status.
  virtual int executer(GestionnairesApplication gestionnaires) = 0;
  // UI thread only (from `preparer`). The window, or why it could not be made.
  virtual Resultat<Fenetre*> creer_fenetre(const ReglagesFenetre& reglages) = 0;
  // Any thread. Windows live until the process ends.
  virtual Fenetre* fenetre(std::string_view etiquette) = 0;
  // Any thread: ends the event loop with this status; never cancelled.
  virtual void quitter(int statut) = 0;

  virtual OrigineRessources origine_ressources() const = 0;
  // Address of a built-in asset, e.g. adresse_ressource("/index.html", "m=...").
  virtual std::string adresse_ressource(std::string_view chemin, std::string_view requete = {}) const = 0;
};

// Deep links: URL schemes registered for the current user that start or raise the program.
class LiensProfonds {
 public:
  virtual ~LiensProfonds() = default;
  virtual Resultat<void> enregistrer_schema(const std::string& schema) = 0;
  // `sur_lien` receives the URLs opened while the program runs (UI thread).
  virtual void abonner(std::function<void(const std::vector<std::string>&)> sur_lien) = 0;
};

}  // namespace ostrel::plateforme
