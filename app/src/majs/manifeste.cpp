#include "majs/manifeste.h"

#include <nlohmann/json.hpp>

#include "majs/version.h"
#include "navigation/url.h"
#include "plateforme/client_http.h"

namespace ostrel {
namespace {

using nlohmann::json;

// Start of every failure text about a manifest whose content is unusable.
constexpr std::string_view MANIFESTE_INVALIDE = "Could not fetch a valid release JSON from the remote";

struct Paquet {
  std::string adresse;
  std::string signature;
};

Echec invalide(std::string_view detail) { return {std::string(MANIFESTE_INVALIDE) + ": " + std::string(detail)}; }

// Returns null both for a missing key and for a value of another type. The pointer refers to the
// string inside `objet`, so it must not outlive that document.
const std::string* chaine(const json& objet, const char* cle) {
  const auto valeur = objet.find(cle);
  return valeur != objet.end() && valeur->is_string() ? &valeur->get_ref<const std::string&>() : nullptr;
}

std::optional<Paquet> paquet_de(const json& entree) {
  if (!entree.is_object()) return std::nullopt;
  const auto* adresse = chaine(entree, "url");
  const auto* signature = chaine(entree, "signature");
  if (!adresse || !signature) return std::nullopt;
  return Paquet{*adresse, *signature};
}

Resultat<Paquet> choisir_paquet(const json& manifeste, std::span<const std::string_view> cles_plateforme) {
  const auto plateformes = manifeste.find("platforms");
  if (plateformes == manifeste.end() || plateformes->is_null()) {
    if (auto paquet = paquet_de(manifeste)) return *std::move(paquet);
    return invalide("no `platforms` object and no top-level `url` and `signature` strings");
  }
  if (!plateformes->is_object()) return invalide("`platforms` is not an object");
  std::string cles;
  // An entry lacking either string does not end the search: the next key is tried. If keys "a" and
  // "b" both fail, the text built here reads "a or b".
  for (const auto cle : cles_plateforme) {
    const auto entree = plateformes->find(std::string(cle));
    if (entree != plateformes->end())
      if (auto paquet = paquet_de(*entree)) return *std::move(paquet);
    cles += (cles.empty() ? "" : " or ") + std::string(cle);
  }
  return Echec{"No platform " + cles + " with a `url` and a `signature` was found on the response `platforms` object"};
}

}  // namespace

ResultatManifeste lire_manifeste(std::string_view corps, std::string_view version_actuelle,
                                 std::span<const std::string_view> cles_plateforme) {
  const auto manifeste = json::parse(corps, nullptr, false);
  if (manifeste.is_discarded()) return invalide("the response is not JSON");
  if (!manifeste.is_object()) return invalide("the response is not a JSON object");

  const auto* version = chaine(manifeste, "version");
  if (!version) return invalide("`version` is missing or not a string");
  const auto nouvelle = analyser_version(*version);
  if (!nouvelle) return invalide(nouvelle.texte());

  const auto notes = manifeste.find("notes");
  const bool sans_notes = notes == manifeste.end() || notes->is_null();
  if (!sans_notes && !notes->is_string()) return invalide("`notes` is not a string");

  auto paquet = choisir_paquet(manifeste, cles_plateforme);
  if (!paquet) return paquet.echec();

  const auto actuelle = analyser_version(version_actuelle);
  if (!actuelle) return actuelle.echec();

  if (nouvelle.valeur() <= actuelle.valeur()) return std::nullopt;
  auto& choisi = paquet.valeur();
  // Never offer what the download would refuse.
  if (const auto url = analyser_url(choisi.adresse); !url || url->schema != "https")
    return Echec{std::string(plateforme::ADRESSE_NON_SECURISEE) + choisi.adresse};
  return plateforme::DescriptionMiseAJour{
      *version, std::string(version_actuelle),
      sans_notes ? std::nullopt : std::optional<std::string>(notes->get<std::string>()), std::move(choisi.adresse),
      std::move(choisi.signature)};
}

}  // namespace ostrel
