#pragma once

#include <memory>

#include "plateforme/processus.h"
#include "superviseur/moyens.h"

namespace ostrel {

// What one launch hands to its reader.
struct Course {
  std::unique_ptr<plateforme::SortieProcessus> sortie;
  // The process awaited once its output has ended.
  std::shared_ptr<plateforme::ProcessusEnfant> enfant;
  // This run's input pipe: the end of the run empties `commandes` only while it holds this
  // one, since a later launch may already have put its own there.
  std::weak_ptr<plateforme::EntreeProcessus> commandes;
};

// Body of the reader thread: handles the back end's events until its output ends, then
// runs the end of the run.
void lecteur(MoyensSuperviseur moyens, Course course);

}  // namespace ostrel
