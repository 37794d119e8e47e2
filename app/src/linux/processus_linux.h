#pragma once

#include "plateforme/processus.h"

namespace ostrel::plateforme_linux {

// posix_spawn with pipes made close-on-exec and every descriptor above 2 closed in the child.
class ProcessusLinux final : public plateforme::Processus {
 public:
  plateforme::Environnement environnement() const override;
  Resultat<plateforme::ProcessusDemarre> demarrer(const plateforme::LancementProcessus& commande) override;
};

}  // namespace ostrel::plateforme_linux
