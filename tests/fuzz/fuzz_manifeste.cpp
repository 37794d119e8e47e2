// A release manifest as the update check reads it from the network, for a running 0.6.0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commun/texte_utf8.h"
#include "exiger.h"
#include "majs/manifeste.h"
#include "majs/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace ostrel;
  constexpr std::array<std::string_view, 2> cles{"linux-x86_64-deb", "linux-x86_64"};
  const std::string_view corps(reinterpret_cast<const char*>(donnees), taille);
  const auto resultat = lire_manifeste(corps, "0.6.0", cles);

  if (!resultat) {
    // Failure texts are shown to the user.
    EXIGER(!resultat.texte().empty() && est_utf8(resultat.texte()));
    return 0;
  }
  // An offer is only ever a strictly newer, well-formed version, with the texts it came with.
  if (const auto& offre = resultat.valeur()) {
    const auto version = analyser_version(offre->version);
    EXIGER(version);
    EXIGER(version.valeur() > analyser_version("0.6.0").valeur());
    EXIGER(offre->version_actuelle == "0.6.0");
    EXIGER(est_utf8(offre->adresse_paquet) && est_utf8(offre->signature) && est_utf8(offre->notes.value_or("")));
  }
  return 0;
}
