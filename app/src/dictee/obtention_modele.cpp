#include "dictee/obtention_modele.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "commun/fichiers.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t TAILLE_TAMPON = 1024 * 1024;

Echec echec_systeme(int erreur) { return {std::system_category().message(erreur)}; }

std::string hexadecimal(const unsigned char (&octets)[crypto_hash_sha256_BYTES]) {
  static constexpr char chiffres[] = "0123456789abcdef";
  std::string texte;
  for (unsigned char o : octets) {
    texte += chiffres[o >> 4];
    texte += chiffres[o & 0xf];
  }
  return texte;
}

// The body goes to the temporary file and through the digest as it streams in, once.
Resultat<void> telecharger(plateforme::ClientHttp& http, const CheminsModele& chemins, std::string_view adresse,
                           std::string_view empreinte) {
  std::error_code erreur;
  fs::create_directories(chemins.dossier, erreur);
  if (erreur) return Echec{erreur.message()};

  auto envoi = http.envoyer({std::string(adresse), {}, std::nullopt});
  if (!envoi) {
    return Echec{"téléchargement du modèle de dictée impossible (" + envoi.texte() + ")"};
  }
  const auto reponse = std::move(envoi).valeur();
  if (reponse->statut() >= 400) {
    return Echec{"téléchargement du modèle de dictée impossible (HTTP status " + std::to_string(reponse->statut()) +
                 ")"};
  }

  std::FILE* fichier = ouvrir_fichier(chemins.temporaire, "wb");
  if (!fichier) return echec_systeme(errno);
  crypto_hash_sha256_state etat;
  crypto_hash_sha256_init(&etat);
  std::vector<std::uint8_t> tampon(TAILLE_TAMPON);
  for (;;) {
    const auto lu = reponse->lire(tampon);
    if (!lu) {
      std::fclose(fichier);
      return Echec{"téléchargement interrompu (" + lu.texte() + ")"};
    }
    const std::size_t n = lu.valeur();
    if (n == 0) break;
    crypto_hash_sha256_update(&etat, tampon.data(), n);
    if (std::fwrite(tampon.data(), 1, n, fichier) != n) {
      const int code = errno;
      std::fclose(fichier);
      return echec_systeme(code);
    }
  }
  if (std::fclose(fichier) != 0) return echec_systeme(errno);

  unsigned char condensat[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&etat, condensat);
  if (hexadecimal(condensat) != empreinte) {
    fs::remove(chemins.temporaire, erreur);
    return Echec{std::string(MESSAGE_EMPREINTE_FAUSSE)};
  }
  fs::rename(chemins.temporaire, chemins.fichier, erreur);
  if (erreur) return Echec{erreur.message()};
  return {};
}

}  // namespace

Resultat<Modele> obtenir_modele(plateforme::ClientHttp& http, const fs::path& donnees, const fs::path& variantes,
                                const std::function<void()>& avis, std::string_view adresse,
                                std::string_view empreinte) {
  // Not held across the download or the load.
  if (Modele charge = MODELE_CHARGE.lire()) return charge;

  const CheminsModele chemins = chemins_modele(donnees);
  // A file already there is loaded as it is, without its digest.
  std::error_code absent;
  (void)fs::status(chemins.fichier, absent);
  if (absent) {
    avis();
    if (auto telecharge = telecharger(http, chemins, adresse, empreinte); !telecharge) return telecharge.echec();
  }

  auto charge = charger_modele(chemins.fichier, variantes);
  if (charge) MODELE_CHARGE.ecrire(charge.valeur());
  return charge;
}

}  // namespace ostrel
