#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commun/resultat.h"
#include "plateforme/coquille.h"
#include "plateforme/dialogues.h"
#include "windows/liens_windows.h"
#include "windows/moteur_fenetres.h"
#include "windows/ui_windows.h"

namespace ostrel::plateforme_windows {

class InstanceUnique;

// What the Windows shell is made of. The references outlive it.
struct MoyensCoquilleWindows {
  FilUi& ui;
  MoteurFenetres& moteur;
  // The boxes of the pages' alerts.
  plateforme::Dialogues& dialogues;
  // Names the single instance of this user's session.
  std::string identifiant;
  // This launch's arguments after the program's name: handed to the running instance, if any.
  std::vector<std::string> arguments;
  // The engine's per-user data.
  std::filesystem::path dossier_moteur;
};

// The window shell on the UI thread of `FilUi`: one instance per user session (a later launch
// hands its arguments to the running one and ends), the system's exit requests without a status,
// windows made by the engine and kept until the process ends.
class CoquilleWindows final : public plateforme::Coquille {
 public:
  // On the UI thread.
  explicit CoquilleWindows(MoyensCoquilleWindows moyens);
  ~CoquilleWindows() override;

  // Before `executer`: a built-in asset served at `chemin`.
  void ajouter_ressource(std::string chemin, Ressource ressource);
  // Receives the addresses of the schemes it registered from later launches.
  plateforme::LiensProfonds& liens() { return liens_; }

  // A later launch returns 0 once the running instance took its arguments, 1 when none answered.
  int executer(plateforme::GestionnairesApplication gestionnaires) override;
  Resultat<plateforme::Fenetre*> creer_fenetre(const plateforme::ReglagesFenetre& reglages) override;
  plateforme::Fenetre* fenetre(std::string_view etiquette) override;
  void quitter(int statut) override;
  plateforme::OrigineRessources origine_ressources() const override;
  std::string adresse_ressource(std::string_view chemin, std::string_view requete = {}) const override;

 private:
  int executer_premiere(InstanceUnique& instance);
  void signaler_echec_demarrage(const std::string& raison) const;

  MoyensCoquilleWindows moyens_;
  plateforme::GestionnairesApplication gestionnaires_;
  LiensProfondsWindows liens_;
  Ressources ressources_;

  mutable std::mutex mutex_fenetres_;
  std::vector<std::unique_ptr<plateforme::Fenetre>> fenetres_;
};

}  // namespace ostrel::plateforme_windows
