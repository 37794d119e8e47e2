#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "commun/verrouille.h"
#include "plateforme/processus.h"

namespace ostrel {

// The shared record of the supervisor; created by the start-up step, alive until exit.
struct Superviseur {
  std::filesystem::path python;
  std::filesystem::path racine;
  std::filesystem::path donnees;
  std::uint16_t port = 0;

  // The last launched back end, kept after it ended until the next launch replaces it.
  // Shared so that its end can be awaited without holding the lock.
  Verrouille<std::shared_ptr<plateforme::ProcessusEnfant>> enfant;
  // Write end of its standard input; replacing or emptying the slot closes it. Shared so
  // that a run can recognise its own pipe.
  Verrouille<std::shared_ptr<plateforme::EntreeProcessus>> commandes;

  Verrouille<std::string> ia_id{"claude"};
  Verrouille<std::string> ia_nom{"Claude"};
  Verrouille<std::string> mode{"local"};
  Verrouille<std::optional<std::string>> vm;
  Verrouille<std::optional<std::string>> en_cours;

  std::atomic<bool> arret_demande{false};
  std::atomic<bool> pret{false};
};

}  // namespace ostrel
