#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "plateforme/ouverture_connexion.h"

namespace ostrel::plateforme_linux {

// An XDG autostart entry, $XDG_CONFIG_HOME/autostart/app.zorvane.ostrel.desktop, that starts
// this very executable with `arguments`. Desktop sessions skip an entry marked Hidden=true or
// X-GNOME-Autostart-enabled=false: such an entry does not count as registered.
class OuvertureConnexionLinux final : public plateforme::OuvertureConnexion {
 public:
  explicit OuvertureConnexionLinux(std::vector<std::string> arguments);
  Resultat<bool> est_inscrite() const override;
  Resultat<void> inscrire() override;
  Resultat<void> desinscrire() override;

 private:
  std::filesystem::path fichier() const;

  std::vector<std::string> arguments_;
};

}  // namespace ostrel::plateforme_linux
