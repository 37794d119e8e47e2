#include "application/sorties_application.h"

#include "application/demarrage.h"
#include "application/ecran.h"
#include "navigation/navigation.h"
#include "plateau/lignes.h"
#include "commun/configuration.h"

namespace ostrel {

SortiesApplication::SortiesApplication(Application& app, std::shared_ptr<Superviseur> superviseur,
                                       std::shared_ptr<Plateau> plateau, std::shared_ptr<MajEnAttente> maj_en_attente)
    : app_(app),
      superviseur_(std::move(superviseur)),
      plateau_(std::move(plateau)),
      maj_en_attente_(std::move(maj_en_attente)) {}

void SortiesApplication::montrer(const std::string& ecran, const std::string& texte,
                                 const std::optional<std::string>& note) {
  ostrel::montrer(app_.coquille, ecran, texte, note ? std::optional<std::string_view>(*note) : std::nullopt);
}

void SortiesApplication::naviguer(const std::string& adresse) { ostrel::naviguer(app_.coquille, adresse); }

void SortiesApplication::afficher_fenetre() { ostrel::afficher_fenetre(app_); }

std::optional<std::string> SortiesApplication::adresse_affichee() {
  auto* fenetre = app_.coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE);
  return fenetre ? fenetre->adresse() : std::nullopt;
}

void SortiesApplication::recharger_page() {
  if (auto* fenetre = app_.coquille.fenetre(configuration::ETIQUETTE_PRINCIPALE)) fenetre->executer_script("location.reload()");
}

void SortiesApplication::afficher_etat(const EvenementEtat& etat) {
  ostrel::afficher_etat(*plateau_, *superviseur_, etat);
}

void SortiesApplication::maj_en_cours(const std::optional<std::string>& titre,
                                      const std::optional<std::string>& progression) {
  ostrel::maj_en_cours(*plateau_, *superviseur_, titre, progression);
}

void SortiesApplication::maj_message(const std::string& texte) { ostrel::maj_message(*plateau_, texte); }

void SortiesApplication::terminer() {
  ostrel::terminer(*superviseur_, *maj_en_attente_, verification_minisign(app_.reglages.cle_publique_maj), app_.installateur,
                   [this](int code) { app_.coquille.quitter(code); });
}

void SortiesApplication::quitter(int code) { app_.coquille.quitter(code); }

}  // namespace ostrel
