#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "commun/resultat.h"
#include "plateforme/installateur.h"

namespace ostrel {

// What a release manifest says for the running build: nothing when its version is not
// strictly greater than the running one, else the release to offer; or the failure.
using ResultatManifeste = Resultat<std::optional<plateforme::DescriptionMiseAJour>>;

// Reads a release manifest (a JSON object: "version", optional "notes" and "pub_date",
// "platforms"). The package is the entry of the first of `cles_plateforme` that has both
// "url" and "signature" strings, or, when there is no "platforms", the top-level "url" and
// "signature". "notes" and "platforms" may also be null, which means absent. A release whose
// package address is not HTTPS is a failure, never an offer.
ResultatManifeste lire_manifeste(std::string_view corps, std::string_view version_actuelle,
                                 std::span<const std::string_view> cles_plateforme);

}  // namespace ostrel
