#include "publier.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <span>

#include <nlohmann/json.hpp>

#include "commun/fichiers.h"
#include "commun/texte_utf8.h"
#include "majs/base64.h"
#include "majs/manifeste.h"
#include "majs/minisign.h"
#include "majs/version.h"
#include "navigation/url.h"
#include "signature.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// The package entry this tool writes, then the generic one an installed build falls back to: the
// keys that each system's installed builds look up, in their order.
constexpr std::array<std::string_view, 2> CLES_LINUX{"linux-x86_64-deb", "linux-x86_64"};
constexpr std::array<std::string_view, 2> CLES_WINDOWS{"windows-x86_64-nsis", "windows-x86_64"};

std::span<const std::string_view> cles_plateforme(Plateforme plateforme) {
  return plateforme == Plateforme::Windows ? CLES_WINDOWS : CLES_LINUX;
}
// The lowest semantic version there is: any published release reads as an update over it.
constexpr std::string_view VERSION_MINIMALE = "0.0.0-0";

// A private folder for the signature file, removed with everything in it.
class DossierTemporaire {
 public:
  DossierTemporaire() {
    std::string modele = (fs::temp_directory_path() / "ostrel-publier-XXXXXX").string();
    if (mkdtemp(modele.data())) chemin_ = modele;
  }
  ~DossierTemporaire() {
    std::error_code erreur;
    if (!chemin_.empty()) fs::remove_all(chemin_, erreur);
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;
  const fs::path& chemin() const { return chemin_; }

 private:
  fs::path chemin_;
};

std::string date_rfc3339(std::time_t instant) {
  std::tm utc{};
  gmtime_r(&instant, &utc);
  char texte[32];
  std::strftime(texte, sizeof texte, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return texte;
}

// Refusals that need no signing: success when the request can go on.
Resultat<void> recevable(const Publication& publication) {
  const auto version = analyser_version(publication.version);
  if (!version)
    return Echec{"version « " + publication.version + " » refusée : ce n'est pas une version sémantique (" +
                 version.texte() + ")"};
  // Spaces and controls would be dropped by a browser-style reading but kept in the manifest.
  const auto adresse = analyser_url(publication.adresse);
  if (!adresse || adresse->schema != "https" ||
      std::ranges::any_of(publication.adresse, [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
    return Echec{"adresse « " + publication.adresse + " » refusée : il faut une adresse https:// complète"};
  if (!est_utf8(publication.notes)) return Echec{"les notes ne sont pas du texte UTF-8 valide"};
  return {};
}

// The manifest as an installed build reads it: an update whose package verifies.
Resultat<void> relire(const std::string& texte, std::span<const std::uint8_t> paquet, std::string_view cle_publique,
                      Plateforme plateforme) {
  const auto lu = lire_manifeste(texte, VERSION_MINIMALE, cles_plateforme(plateforme));
  if (!lu) return lu.echec();
  const auto& description = lu.valeur();
  if (!description) return Echec{"il n'annonce aucune mise à jour"};
  return verifier_minisign(paquet, description->signature, cle_publique);
}

}  // namespace

Resultat<void> publier(const Publication& publication, std::string_view cle_publique) {
  if (auto demande = recevable(publication); !demande) return demande;
  const auto maintenant = std::time(nullptr);

  const DossierTemporaire dossier;
  if (dossier.chemin().empty()) return Echec{"dossier temporaire impossible : " + std::string(std::strerror(errno))};
  const auto fichier_signature = dossier.chemin() / "paquet.minisig";
  const auto commentaire = "timestamp:" + std::to_string(maintenant) +
                           "\tfile:" + publication.paquet.filename().string() + "\tversion:" + publication.version;
  if (auto signe = signer_avec_minisign(publication.paquet, publication.cle_secrete, fichier_signature, commentaire);
      !signe)
    return Echec{"signature impossible : " + signe.texte()};

  std::string texte_signature;
  std::string contenu_paquet;
  if (auto lu = lire_fichier(fichier_signature, texte_signature); !lu) return lu;
  if (auto lu = lire_fichier(publication.paquet, contenu_paquet); !lu) return lu;
  const std::span paquet(reinterpret_cast<const std::uint8_t*>(contenu_paquet.data()), contenu_paquet.size());
  const auto signature = en_base64(texte_signature);
  if (auto verifiee = verifier_minisign(paquet, signature, cle_publique); !verifiee)
    return Echec{
        "publication refusée : la signature ne se vérifie pas avec la clé publique des publications "
        "intégrée à cet outil (" +
        verifiee.texte() +
        "). La clé secrète donnée n'est pas celle des "
        "publications ; " +
        publication.sortie.string() + " n'a pas été écrit."};

  const nlohmann::ordered_json manifeste{
      {"version", publication.version},
      {"notes", rogner_espaces(publication.notes)},
      {"pub_date", date_rfc3339(maintenant)},
      {"platforms",
       {{cles_plateforme(publication.plateforme).front(), {{"url", publication.adresse}, {"signature", signature}}}}}};
  const auto texte = manifeste.dump(2) + "\n";
  if (auto relu = relire(texte, paquet, cle_publique, publication.plateforme); !relu)
    return Echec{"le manifeste produit ne se relit pas comme une mise à jour (" + relu.texte() + ") ; " +
                 publication.sortie.string() + " n'a pas été écrit."};
  if (const auto erreur = remplacer_fichier(publication.sortie, texte))
    return Echec{"écriture impossible de " + publication.sortie.string() + " : " + erreur.message()};
  return {};
}

}  // namespace ostrel
