#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "majs/minisign.h"
#include "plateforme/installateur.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// A downloaded release waiting for the back end to stop.
struct MiseAJourTenue {
  plateforme::DescriptionMiseAJour description;
  std::vector<std::uint8_t> paquet;
};

// The process-wide slot of the held release: filled by the update check, emptied only by
// `terminer`. Putting a new one in discards the one it held.
using MajEnAttente = Verrouille<std::optional<MiseAJourTenue>>;

// The final exit: marks the stop, installs the held release if its package verifies,
// then asks `quitter` to end the application with exit code 0. Failures are dropped.
void terminer(Superviseur& superviseur, MajEnAttente& maj_en_attente, const VerificationSignature& verifier,
              plateforme::Installateur& installateur, const std::function<void(int)>& quitter);

}  // namespace ostrel
