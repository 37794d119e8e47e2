#include "plateforme/fenetre_commune.h"

#include <cstdio>
#include <utility>

namespace ostrel::plateforme {

FenetreCommune::FenetreCommune(const ReglagesFenetre& reglages)
    : reglages_(reglages), reprise_(reglages.adresse_initiale) {}

void FenetreCommune::demander(std::function<void()> travail) {
  confier_a_ui([this, travail = std::move(travail)] {
    if (!detruite_) travail();
  });
}

void FenetreCommune::desminimiser() {
  demander([this] { moteur_desminimiser(); });
}

void FenetreCommune::afficher() {
  demander([this] {
    moteur_afficher();
    if (page_ == Page::perdue && reprises_.redemander(std::chrono::steady_clock::now())) reprendre();
  });
}

void FenetreCommune::donner_focus() {
  demander([this] { moteur_donner_focus(); });
}

void FenetreCommune::cacher() {
  demander([this] { moteur_cacher(); });
}

void FenetreCommune::charger(const std::string& adresse) {
  demander([this, adresse] { moteur_charger(adresse); });
}

void FenetreCommune::executer_script(const std::string& script) {
  demander([this, script] {
    if (page_ == Page::chargee)
      moteur_executer(script);
    else if (page_ == Page::chargement)
      scripts_en_attente_.push_back(script);
  });
}

std::optional<std::string> FenetreCommune::adresse() const {
  std::lock_guard verrou(mutex_adresse_);
  return adresse_;
}

void FenetreCommune::retenir_reprise(const std::string& adresse) {
  demander([this, adresse] { reprise_ = adresse; });
}

void FenetreCommune::chargement_commence() { page_ = Page::chargement; }

void FenetreCommune::chargement_fini() {
  page_ = Page::chargee;
  for (const auto& script : std::exchange(scripts_en_attente_, {})) moteur_executer(script);
}

void FenetreCommune::adresse_changee(std::optional<std::string> adresse) {
  std::lock_guard verrou(mutex_adresse_);
  adresse_ = std::move(adresse);
}

void FenetreCommune::detruite() {
  detruite_ = true;
  adresse_changee(std::nullopt);
}

void FenetreCommune::page_perdue(const std::string& genre, const std::string& raison) {
  if (detruite_) return;
  // What was held was meant for the document that is gone.
  scripts_en_attente_.clear();
  page_ = Page::perdue;
  const bool accordee = reprises_.accorder(std::chrono::steady_clock::now());
  const char* suite =
      accordee ? "elle est affichée à nouveau" : "trop de pertes en une minute, elle attend qu'on ouvre la fenêtre";
  std::fprintf(stderr, "la page de la fenêtre « %s » est perdue (%s : %s) : %s\n", reglages_.etiquette.c_str(),
               genre.c_str(), raison.c_str(), suite);
  if (reglages_.page_perdue) reglages_.page_perdue();
  if (accordee) reprendre();
}

void FenetreCommune::processus_perdu(const std::string& genre, const std::string& raison) {
  std::fprintf(stderr, "le moteur de la fenêtre « %s » a perdu un processus (%s : %s) : il s'en remet seul\n",
               reglages_.etiquette.c_str(), genre.c_str(), raison.c_str());
}

void FenetreCommune::reprendre() {
  page_ = Page::chargement;
  moteur_reprendre(reglages_.reprise ? reglages_.reprise(adresse(), reprise_) : reprise_);
}

}  // namespace ostrel::plateforme
