#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "majs/manifeste.h"
#include "majs/minisign.h"
#include "plateforme/client_http.h"
#include "plateforme/installateur.h"

namespace ostrel {

using Octets = std::vector<std::uint8_t>;

// Asks the release server whether a release newer than `version_actuelle` exists: nothing,
// the release, or the failure (in the updater's English).
ResultatManifeste chercher(plateforme::ClientHttp& http, const plateforme::Installateur& installateur,
                           std::string_view url_manifeste, std::string_view version_actuelle);

// Downloads the release's package and checks it against its signature: the bytes, or the
// failure (in the updater's English).
Resultat<Octets> telecharger_paquet(plateforme::ClientHttp& http, const VerificationSignature& verifier,
                                    const plateforme::DescriptionMiseAJour& description);

}  // namespace ostrel
