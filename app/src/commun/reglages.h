#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commun/reglages_construction.h"

namespace ostrel {

// The deployment settings the program runs with.
struct Reglages {
  std::string url_manifeste{reglages_construction::URL_MANIFESTE};
  std::string cle_publique_maj{reglages_construction::CLE_PUBLIQUE_MAJ};
  std::chrono::seconds premiere_verification = reglages_construction::PREMIERE_VERIFICATION;
  std::chrono::milliseconds delai_surveillance = reglages_construction::DELAI_SURVEILLANCE;
  std::string url_modele{reglages_construction::URL_MODELE};
  std::string empreinte_modele{reglages_construction::EMPREINTE_MODELE};
};

// Reads an environment variable: nothing when it is not set.
using LectureVariable = std::function<std::optional<std::string>(std::string_view nom)>;

// The build's settings. In a test build only, environment variables replace them, so that the
// tests run the very program against loopback servers and short delays:
// OSTREL_ESSAI_URL_MANIFESTE, OSTREL_ESSAI_CLE_PUBLIQUE_MAJ, OSTREL_ESSAI_PREMIERE_VERIFICATION
// (seconds), OSTREL_ESSAI_DELAI_SURVEILLANCE (milliseconds), OSTREL_ESSAI_URL_MODELE,
// OSTREL_ESSAI_EMPREINTE_MODELE. A number that does not read whole is ignored. A shipped build
// never reads them.
Reglages lire_reglages(const LectureVariable& variable);

}  // namespace ostrel
