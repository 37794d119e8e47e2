#include "majs/recherche.h"

#include <array>
#include <chrono>
#include <memory>

#include "commun/configuration.h"

namespace ostrel {
namespace {

// A release server that stops sending for this long is given up on.
constexpr std::chrono::seconds INACTIVITE_MAX{60};

using Corps = Resultat<Octets>;

// A redirect status that reaches this point, such as 302, counts as a refusal.
bool reussi(long statut) { return statut >= 200 && statut < 300; }

// The whole body, or the client's error text.
Corps lire_corps(plateforme::ReponseHttp& reponse) {
  Octets corps;
  std::array<std::uint8_t, 64 * 1024> tampon{};
  for (;;) {
    const auto lu = reponse.lire(tampon);
    if (!lu) return lu.echec();
    const auto n = lu.valeur();
    if (n == 0) return corps;
    corps.insert(corps.end(), tampon.begin(), tampon.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

// GET `adresse`: the body of a 2xx answer, or the failure text (`refus` for another status).
// Release servers are told which program asks (some refuse anonymous clients).
template <typename Refus>
Corps obtenir(plateforme::ClientHttp& http, plateforme::RequeteHttp requete, Refus refus) {
  requete.inactivite_max = INACTIVITE_MAX;
  requete.entetes.emplace_back("User-Agent", "Ostrel/" + std::string(configuration::VERSION));
  auto envoi = http.envoyer(requete);
  if (!envoi) return envoi.echec();
  auto& reponse = *envoi.valeur();
  if (!reussi(reponse.statut())) return refus(reponse.statut());
  return lire_corps(reponse);
}

}  // namespace

ResultatManifeste chercher(plateforme::ClientHttp& http, const plateforme::Installateur& installateur,
                           std::string_view url_manifeste, std::string_view version_actuelle) {
  auto corps = obtenir(http, {.adresse = std::string(url_manifeste)}, [](long statut) {
    return Echec{"Could not fetch a valid release JSON from the remote (status " + std::to_string(statut) + ")"};
  });
  if (!corps) return corps.echec();
  const auto& octets = corps.valeur();
  return lire_manifeste(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()), version_actuelle,
                        installateur.cles_plateforme());
}

Resultat<Octets> telecharger_paquet(plateforme::ClientHttp& http, const VerificationSignature& verifier,
                                    const plateforme::DescriptionMiseAJour& description) {
  auto corps =
      obtenir(http, {.adresse = description.adresse_paquet, .entetes = {{"Accept", "application/octet-stream"}}},
              [](long statut) { return Echec{"Download request failed with status: " + std::to_string(statut)}; });
  if (!corps) return corps;
  if (auto verifie = verifier(corps.valeur(), description.signature); !verifie) return verifie.echec();
  return corps;
}

}  // namespace ostrel
