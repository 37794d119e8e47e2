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

void RequetesApplication::montrer_ecran(const std::string& ecran, const std::string& texte,
                                        const std::optional<std::string>& note) {
  montrer(app_.coquille, ecran, texte, note ? std::optional<std::string_view>(*note) : std::nullopt);
}

void RequetesApplication::charger_adresse(const std::string& adresse) { naviguer(app_.coquille, adresse); }

void RequetesApplication::ramener_fenetre() { afficher_fenetre(app_); }

std::optional<std::string> RequetesApplication::adresse_affichee() {
  auto* fenetre = app_.coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE);
  return fenetre ? fenetre->adresse() : std::nullopt;
}

void RequetesApplication::recharger_page() {
  if (auto* fenetre = app_.coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE))
    fenetre->executer_script("location.reload()");
}

void RequetesApplication::ecrire_etat_plateau(const EvenementEtat& etat) {
  afficher_etat(*plateau_, *superviseur_, etat);
}

void RequetesApplication::ecrire_tache_plateau(const std::optional<std::string>& titre,
                                               const std::optional<std::string>& progression) {
  maj_en_cours(*plateau_, *superviseur_, titre, progression);
}

void RequetesApplication::ecrire_message_plateau(const std::string& texte) { maj_message(*plateau_, texte); }

void RequetesApplication::terminer_application() {
  terminer(*superviseur_, *maj_en_attente_, verification_minisign(app_.reglages.cle_publique_maj), app_.installateur,
           [this](int code) { app_.coquille.quitter(code); });
}

void RequetesApplication::quitter(int code) { app_.coquille.quitter(code); }

}  // namespace ostrel
