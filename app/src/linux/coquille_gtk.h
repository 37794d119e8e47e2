#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commun/resultat.h"
#include "linux/liens_profonds_gtk.h"
#include "linux/pont_appels.h"
#include "linux/possession_glib.h"
#include "linux/ressources_page.h"
#include "plateforme/coquille.h"

typedef struct _GtkApplication GtkApplication;
typedef struct _GApplicationCommandLine GApplicationCommandLine;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace ostrel::plateforme_linux {

class FenetreGtk;

// GtkApplication (uniqueness over the session bus, later launches' command lines handed to the
// running instance) + GtkWindow/WebKitWebView windows sharing one web context, which serves the
// built-in pages and the invoke bridge.
class CoquilleGtk final : public plateforme::Coquille {
 public:
  // The web process extension is loaded from `dossier_programme`'s own folder for it, never
  // from elsewhere.
  CoquilleGtk(int argc, char** argv, std::string identifiant, const std::filesystem::path& dossier_programme);
  ~CoquilleGtk() override;

  void ajouter_ressource(std::string chemin, Ressource ressource);
  plateforme::LiensProfonds& liens() { return liens_; }

  int executer(plateforme::GestionnairesApplication gestionnaires) override;
  Resultat<plateforme::Fenetre*> creer_fenetre(const plateforme::ReglagesFenetre& reglages) override;
  plateforme::Fenetre* fenetre(std::string_view etiquette) override;
  void quitter(int statut) override;
  plateforme::OrigineRessources origine_ressources() const override;
  std::string adresse_ressource(std::string_view chemin, std::string_view requete) const override;

 private:
  void demarrer_application();
  // Reports a start-up failure to the application.
  void signaler_echec_demarrage(const std::string& raison) const;
  void ligne_de_commande(GApplicationCommandLine* ligne);
  FenetreGtk* fenetre_de_vue(WebKitWebView* vue);
  WebKitWebContext* contexte_web();

  std::vector<std::string> arguments_;
  std::string identifiant_;
  std::filesystem::path dossier_extensions_;
  ObjetG<GtkApplication> application_;
  WebKitWebContext* contexte_ = nullptr;
  bool automatisation_ = false;
  plateforme::GestionnairesApplication gestionnaires_;
  LiensProfondsGtk liens_;
  RessourcesPage ressources_;
  PontAppels pont_;

  mutable std::mutex mutex_fenetres_;
  std::vector<std::unique_ptr<FenetreGtk>> fenetres_;

  std::atomic<int> statut_sortie_{0};
  bool preparee_ = false;
};

}  // namespace ostrel::plateforme_linux
