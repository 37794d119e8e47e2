#pragma once

#include <memory>

#include "majs/terminer.h"
#include "plateau/plateau.h"
#include "superviseur/moyens.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// The records the start-up step creates. Filled once, on the UI thread, before any thread or
// event that reads them exists, and never replaced afterwards: null only until then.
struct Etats {
  std::shared_ptr<Superviseur> superviseur;
  std::shared_ptr<MoyensSuperviseur> moyens;
  std::shared_ptr<Plateau> plateau;
  std::shared_ptr<MajEnAttente> maj_en_attente;
};

}  // namespace ostrel
