#pragma once

#include "plateforme/processus.h"

namespace ostrel::plateforme_windows {

// CreateProcessW without a console window, with a UTF-16 environment block, and with only the
// child's own ends of its pipes (and the null device) inherited, whatever else is inheritable.
class ProcessusWindows final : public plateforme::Processus {
 public:
  plateforme::Environnement environnement() const override;
  Resultat<plateforme::ProcessusDemarre> demarrer(const plateforme::LancementProcessus& commande) override;
};

}  // namespace ostrel::plateforme_windows
