#pragma once

#include <stdexcept>

// Test doubles of the platform interfaces: they record what the portable code asks.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "application/application.h"
#include "commun/configuration.h"

namespace ostrel::test {

class FausseFenetre : public plateforme::Fenetre {
 public:
  explicit FausseFenetre(std::string etiquette) : etiquette_(std::move(etiquette)) {}
  const std::string& etiquette() const override { return etiquette_; }
  void desminimiser() override {}
  void afficher() override {}
  void donner_focus() override {}
  void cacher() override {}
  void charger(const std::string& adresse) override { chargees.push_back(adresse); }
  void executer_script(const std::string& script) override {
    std::lock_guard verrou(mutex_scripts_);
    scripts.push_back(script);
  }
  // `scripts` as seen now, also while another thread runs scripts.
  std::vector<std::string> scripts_recus() const {
    std::lock_guard verrou(mutex_scripts_);
    return scripts;
  }
  std::optional<std::string> adresse() const override { return adresse_actuelle; }
  void retenir_reprise(const std::string& adresse) override { reprise = adresse; }

  std::optional<std::string> adresse_actuelle;
  std::optional<std::string> reprise;
  std::vector<std::string> chargees;
  std::vector<std::string> scripts;

 private:
  std::string etiquette_;
  mutable std::mutex mutex_scripts_;
};

class FausseCoquille : public plateforme::Coquille {
 public:
  int executer(plateforme::GestionnairesApplication) override { return 0; }
  Resultat<plateforme::Fenetre*> creer_fenetre(const plateforme::ReglagesFenetre&) override { return &principale; }
  plateforme::Fenetre* fenetre(std::string_view etiquette) override {
    return avec_fenetre && etiquette == principale.etiquette() ? &principale : nullptr;
  }
  void quitter(int) override {}
  plateforme::OrigineRessources origine_ressources() const override { return {"ostrel-app", "ecran.invalid"}; }
  std::string adresse_ressource(std::string_view chemin, std::string_view requete) const override {
    std::string adresse = "ostrel-app://ecran.invalid" + std::string(chemin);
    if (!requete.empty()) adresse += "?" + std::string(requete);
    return adresse;
  }

  bool avec_fenetre = true;
  FausseFenetre principale{configuration::ETIQUETTE_PRINCIPALE};
};

class FauxLiens : public plateforme::LiensProfonds {
 public:
  Resultat<void> enregistrer_schema(const std::string&) override { return {}; }
  void abonner(std::function<void(const std::vector<std::string>&)>) override {}
};

class FauxOuvreur : public plateforme::Ouvreur {
 public:
  void ouvrir_adresse(const std::string& adresse) override { adresses.push_back(adresse); }
  void reveler_fichier(const std::filesystem::path& fichier) override { fichiers.push_back(fichier); }

  std::vector<std::string> adresses;
  std::vector<std::filesystem::path> fichiers;
};

class FauxDossiers : public plateforme::Dossiers {
 public:
  std::filesystem::path dossier_executable() const override { return executable; }
  std::filesystem::path interpreteur_relatif() const override { return "python/bin/python3"; }
  std::filesystem::path donnees_locales() const override { return locales; }
  std::optional<std::filesystem::path> configuration() const override { return std::nullopt; }
  std::optional<std::filesystem::path> telechargements() const override { return dossier_telechargements; }
  std::optional<std::string> variable(std::string_view nom) const override {
    const auto it = variables.find(std::string(nom));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }

  std::filesystem::path executable = "/opt/ostrel";
  std::filesystem::path locales = "/home/u/.local/share";
  std::optional<std::filesystem::path> dossier_telechargements;
  std::map<std::string, std::string> variables;
};

// Tests of the window side never build a tray or install anything.
class FabriquePlateauInterdite : public plateforme::FabriquePlateau {
 public:
  Resultat<std::unique_ptr<plateforme::IconePlateau>> creer(const std::vector<plateforme::ElementMenu>&,
                                                            plateforme::GestionnairesPlateau) override {
    return Echec{"pas de plateau dans ce test"};
  }
};

class InstallateurInterdit : public plateforme::Installateur {
 public:
  std::span<const std::string_view> cles_plateforme() const override { return {}; }
  Resultat<void> installer(std::span<const std::uint8_t>, const plateforme::DescriptionMiseAJour&) override {
    return Echec{"interdit"};
  }
  void nettoyer() override {}
};

class ClientHttpInterdit : public plateforme::ClientHttp {
 public:
  Resultat<std::unique_ptr<plateforme::ReponseHttp>> envoyer(const plateforme::RequeteHttp&) override {
    return Echec{"interdit"};
  }
};

class DialoguesInterdits : public plateforme::Dialogues {
 public:
  void informer(const std::string&, const std::string&) override { throw std::logic_error("pas de dialogue"); }
  bool demander(const std::string&, const std::string&, const std::string&, const std::string&) override {
    throw std::logic_error("pas de dialogue");
  }
};

// Opening at login as a flag that can be made to fail.
class FausseOuverture : public plateforme::OuvertureConnexion {
 public:
  Resultat<bool> est_inscrite() const override {
    if (lecture_impossible) return Echec{"illisible"};
    return inscrite;
  }
  Resultat<void> inscrire() override { return changer(true); }
  Resultat<void> desinscrire() override { return changer(false); }

  bool inscrite = false;
  bool lecture_impossible = false;
  // What every change answers.
  Resultat<void> changement;

 private:
  Resultat<void> changer(bool valeur) {
    if (changement) inscrite = valeur;
    return changement;
  }
};

// No microphone unless `peripherique` makes one; records the settings pages asked for.
class FauxMicro : public plateforme::Micro {
 public:
  std::unique_ptr<plateforme::PeripheriqueMicro> peripherique_defaut() override {
    ++demandes;
    return peripherique ? peripherique() : nullptr;
  }
  void ouvrir_page_reglages(plateforme::PageReglages page) override { pages.push_back(page); }

  std::function<std::unique_ptr<plateforme::PeripheriqueMicro>()> peripherique;
  std::atomic<int> demandes{0};
  std::vector<plateforme::PageReglages> pages;
};

// An application handle over the doubles above.
struct FausseApplication {
  FausseCoquille coquille;
  FauxLiens liens;
  FauxOuvreur ouvreur;
  FauxDossiers dossiers;
  FabriquePlateauInterdite fabrique_plateau;
  InstallateurInterdit installateur;
  ClientHttpInterdit http;
  DialoguesInterdits dialogues;
  FausseOuverture ouverture_connexion;
  FauxMicro micro;
  Application app{.reglages = {},
                  .coquille = coquille,
                  .liens = liens,
                  .ouvreur = ouvreur,
                  .dossiers = dossiers,
                  .fabrique_plateau = fabrique_plateau,
                  .installateur = installateur,
                  .http = http,
                  .dialogues = dialogues,
                  .ouverture_connexion = ouverture_connexion,
                  .micro = micro,
                  .processus = nullptr};
};

}  // namespace ostrel::test
