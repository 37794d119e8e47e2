#pragma once

#include <memory>

#include "application/application.h"
#include "majs/terminer.h"
#include "plateau/plateau.h"
#include "superviseur/moyens.h"

namespace ostrel {

// The supervisor's requests, served by the window, the shell page and the tray.
class RequetesApplication final : public RequetesSuperviseur {
 public:
  RequetesApplication(Application& app, std::shared_ptr<Superviseur> superviseur, std::shared_ptr<Plateau> plateau,
                      std::shared_ptr<MajEnAttente> maj_en_attente);

  void montrer_ecran(const std::string& ecran, const std::string& texte,
                     const std::optional<std::string>& note) override;
  void charger_adresse(const std::string& adresse) override;
  void ramener_fenetre() override;
  std::optional<std::string> adresse_affichee() override;
  void recharger_page() override;
  void ecrire_etat_plateau(const EvenementEtat& etat) override;
  void ecrire_tache_plateau(const std::optional<std::string>& titre,
                            const std::optional<std::string>& progression) override;
  void ecrire_message_plateau(const std::string& texte) override;
  void terminer_application() override;
  void quitter(int code) override;

 private:
  Application& app_;
  std::shared_ptr<Superviseur> superviseur_;
  std::shared_ptr<Plateau> plateau_;
  std::shared_ptr<MajEnAttente> maj_en_attente_;
};

}  // namespace ostrel
