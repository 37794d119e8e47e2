#pragma once

#include <string>
#include <vector>

#include "plateforme/ouverture_connexion.h"

namespace ostrel::plateforme_windows {

// A value "Ostrel" of the current user's Run key: this very executable in quotes, then
// `arguments`. An entry the user turned off in Task Manager (its StartupApproved value marked
// disabled) does not start at login: it does not count as registered, and registering turns it on.
class OuvertureConnexionWindows final : public plateforme::OuvertureConnexion {
 public:
  explicit OuvertureConnexionWindows(std::vector<std::string> arguments);
  Resultat<bool> est_inscrite() const override;
  Resultat<void> inscrire() override;
  Resultat<void> desinscrire() override;

 private:
  std::vector<std::string> arguments_;
};

}  // namespace ostrel::plateforme_windows
