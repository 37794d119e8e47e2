#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plateforme/coquille.h"

typedef struct _GtkApplication GtkApplication;
typedef struct _GApplicationCommandLine GApplicationCommandLine;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace ostrel::plateforme_linux {

class FenetreGtk;

struct Ressource {
  std::string type;
  std::string contenu;
};

// GtkApplication (uniqueness over the session bus, deep links through the command line
// of later launches) + GtkWindow/WebKitWebView windows. The built-in pages are served
// under "ostrel-app://ecran.invalid"; page calls arrive as POST requests on the
// "ostrel-ipc" scheme, whose Origin header names the calling frame.
class CoquilleGtk final : public plateforme::Coquille, public plateforme::LiensProfonds {
 public:
  // The web process extension is loaded from `dossier_programme`'s own folder for it, never
  // from elsewhere.
  CoquilleGtk(int argc, char** argv, std::string identifiant, const std::filesystem::path& dossier_programme);
  ~CoquilleGtk() override;

  void ajouter_ressource(std::string chemin, Ressource ressource);

  int executer(plateforme::GestionnairesApplication gestionnaires) override;
  plateforme::Fenetre& creer_fenetre(const plateforme::ReglagesFenetre& reglages) override;
  plateforme::Fenetre* fenetre(std::string_view etiquette) override;
  void quitter(int statut) override;
  plateforme::OrigineRessources origine_ressources() const override;
  std::string adresse_ressource(std::string_view chemin, std::string_view requete) const override;
  std::string nom_pont_invocation() const override;

  std::optional<std::string> enregistrer_schema(const std::string& schema) override;
  void abonner(std::function<void(const std::vector<std::string>&)> sur_lien) override;

 private:
  void demarrer_application();
  // Reports a start-up failure to the application.
  void signaler_echec_demarrage(const std::string& raison) const;
  void ligne_de_commande(GApplicationCommandLine* ligne);
  void servir_ressource(WebKitURISchemeRequest* requete);
  void servir_appel(WebKitURISchemeRequest* requete);
  FenetreGtk* fenetre_de_vue(WebKitWebView* vue);
  WebKitWebContext* contexte_web();

  std::vector<std::string> arguments_;
  std::string identifiant_;
  std::filesystem::path dossier_extensions_;
  GtkApplication* application_ = nullptr;
  WebKitWebContext* contexte_ = nullptr;
  bool automatisation_ = false;
  plateforme::GestionnairesApplication gestionnaires_;
  std::function<void(const std::vector<std::string>&)> sur_lien_;
  std::vector<std::string> schemas_;
  std::map<std::string, Ressource, std::less<>> ressources_;

  mutable std::mutex mutex_fenetres_;
  std::vector<std::unique_ptr<FenetreGtk>> fenetres_;

  std::atomic<int> statut_sortie_{0};
  bool preparee_ = false;
};

}  // namespace ostrel::plateforme_linux
