#pragma once

#include "commun/resultat.h"

namespace ostrel::plateforme {

// Opening at login: the program's own executable started for the current user at login
// with the arguments it was configured with. Failures are ready-to-show texts.
class OuvertureConnexion {
 public:
  virtual ~OuvertureConnexion() = default;
  // Whether the program is registered, or why that cannot be read.
  virtual Resultat<bool> est_inscrite() const = 0;
  virtual Resultat<void> inscrire() = 0;
  virtual Resultat<void> desinscrire() = 0;
};

}  // namespace ostrel::plateforme
