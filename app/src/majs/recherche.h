#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "majs/manifeste.h"
#include "plateforme/client_http.h"
#include "majs/terminer.h"
#include "plateforme/installateur.h"

namespace ostrel {

using Octets = std::vector<std::uint8_t>;

// Asks the release server whether a release newer than `version_actuelle` exists: nothing,
// the release, or the failure text (in the updater's English).
ResultatManifeste chercher(plateforme::ClientHttp& http, const plateforme::Installateur& installateur,
                           std::string_view url_manifeste, std::string_view version_actuelle);

// Downloads the release's package and checks it against its signature: the bytes, or the
// failure text (in the updater's English).
std::variant<Octets, std::string> telecharger_paquet(plateforme::ClientHttp& http,
                                                     const VerificationSignature& verifier,
                                                     const plateforme::DescriptionMiseAJour& description);

}  // namespace ostrel
