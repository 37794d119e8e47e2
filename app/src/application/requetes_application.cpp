#include "application/requetes_application.h"

#include "application/demarrage.h"
#include "application/ecran.h"
#include "commun/configuration.h"
#include "navigation/navigation.h"
#include "plateau/libelles.h"

namespace ostrel {

RequetesApplication::RequetesApplication(Application& app, std::shared_ptr<Superviseur> superviseur,
                                         std::shared_ptr<Plateau> plateau, std::shared_ptr<MajEnAttente> maj_en_attente)
    : app_(app),
      superviseur_(std::move(superviseur)),
      plateau_(std::move(plateau)),
      maj_en_attente_(std::move(maj_en_attente)) {}

void RequetesApplication::montrer(const std::string& ecran, const std::string& texte,
                                  const std::optional<std::string>& note) {
  ostrel::montrer(app_.coquille, ecran, texte, note ? std::optional<std::string_view>(*note) : std::nullopt);
}

void RequetesApplication::naviguer(const std::string& adresse) { ostrel::naviguer(app_.coquille, adresse); }

void RequetesApplication::afficher_fenetre() { ostrel::afficher_fenetre(app_); }

std::optional<std::string> RequetesApplication::adresse_affichee() {
  auto* fenetre = app_.coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE);
  return fenetre ? fenetre->adresse() : std::nullopt;
}

void RequetesApplication::recharger_page() {
  if (auto* fenetre = app_.coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE))
    fenetre->executer_script("location.reload()");
}

void RequetesApplication::afficher_etat(const EvenementEtat& etat) {
  ostrel::afficher_etat(*plateau_, *superviseur_, etat);
}

void RequetesApplication::maj_en_cours(const std::optional<std::string>& titre,
                                       const std::optional<std::string>& progression) {
  ostrel::maj_en_cours(*plateau_, *superviseur_, titre, progression);
}

void RequetesApplication::maj_message(const std::string& texte) { ostrel::maj_message(*plateau_, texte); }

void RequetesApplication::terminer() {
  ostrel::terminer(*superviseur_, *maj_en_attente_, verification_minisign(app_.reglages.cle_publique_maj),
                   app_.installateur, [this](int code) { app_.coquille.quitter(code); });
}

void RequetesApplication::quitter(int code) { app_.coquille.quitter(code); }

}  // namespace ostrel
