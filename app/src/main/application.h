#pragma once

#include "main/etats.h"
#include "plateforme/coquille.h"
#include "plateforme/dossiers.h"
#include "plateforme/ouvreur.h"

namespace ostrel {

// The application handle: the platform facilities the shell was built with and the
// state records registered by the start-up step. Alive until the process ends.
struct Application {
  plateforme::Coquille& coquille;
  plateforme::LiensProfonds& liens;
  plateforme::Ouvreur& ouvreur;
  plateforme::Dossiers& dossiers;
  Etats etats;
};

inline constexpr const char* ETIQUETTE_PRINCIPALE = "principale";

}  // namespace ostrel
