// Runs one GET through the real libcurl client, as the platform makes it, for
// tests/integration/test_client_http.py (and its Windows build under Wine).
//
//   hote_http ADRESSE [--entete "Nom: valeur"]... [--inactivite SECONDES] [--tampon OCTETS] [--attendre]
//
// --attendre: the client once made waits for a line on the standard input before it sends the
// request, as a program that has been running for a while.
//
// Prints one JSON line: {"erreur": text} when the request fails, else {"statut", "octets",
// "lectures" (reads that returned bytes), "sha256" (of the body read), "erreur_lecture" (null
// when the body ended cleanly), "croissance_memoire" (peak resident growth in bytes while the
// body was read, after the response arrived)}.

#include <sodium.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "outils/hote_http_plateforme.h"

namespace {

using ostrel::essais::pic_resident;

std::string hex(const unsigned char* octets, std::size_t n) {
  static constexpr char chiffres[] = "0123456789abcdef";
  std::string texte;
  for (std::size_t i = 0; i < n; ++i) texte += {chiffres[octets[i] >> 4], chiffres[octets[i] & 15]};
  return texte;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: hote_http ADRESSE [--entete 'Nom: valeur']... [--inactivite S] [--tampon N] [--attendre]\n";
    return 2;
  }
  ostrel::plateforme::RequeteHttp requete{argv[1], {}, std::nullopt};
  std::size_t taille_tampon = 1 << 20;
  bool attendre = false;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--attendre") {
      attendre = true;
      continue;
    }
    if (i + 1 == argc) break;
    const std::string valeur = argv[++i];
    if (option == "--entete") {
      const auto deux_points = valeur.find(':');
      requete.entetes.emplace_back(valeur.substr(0, deux_points), valeur.substr(deux_points + 2));
    } else if (option == "--inactivite") {
      requete.inactivite_max = std::chrono::seconds(std::stol(valeur));
    } else if (option == "--tampon") {
      taille_tampon = std::stoul(valeur);
    }
  }
  std::vector<std::uint8_t> tampon(taille_tampon, 0);

  auto client = ostrel::essais::client_http_plateforme();
  if (attendre) {
    std::string ligne;
    std::getline(std::cin, ligne);
  }
  auto envoi = client.envoyer(requete);
  if (!envoi) {
    std::cout << nlohmann::json{{"erreur", envoi.texte()}}.dump() << std::endl;
    return 0;
  }
  auto& reponse = *envoi.valeur();
  const long long pic_depart = pic_resident();

  crypto_hash_sha256_state empreinte;
  crypto_hash_sha256_init(&empreinte);
  nlohmann::json resultat{{"statut", reponse.statut()}, {"erreur_lecture", nullptr}};
  std::size_t octets = 0, lectures = 0;
  // Bounded: every read either returns bytes, ends the body or fails.
  for (;;) {
    const auto lu = reponse.lire(tampon);
    if (!lu) {
      resultat["erreur_lecture"] = lu.texte();
      break;
    }
    const std::size_t n = lu.valeur();
    if (n == 0) break;
    crypto_hash_sha256_update(&empreinte, tampon.data(), n);
    octets += n;
    ++lectures;
  }
  unsigned char somme[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&empreinte, somme);
  resultat["octets"] = octets;
  resultat["lectures"] = lectures;
  resultat["sha256"] = hex(somme, sizeof somme);
  resultat["croissance_memoire"] = pic_resident() - pic_depart;
  std::cout << resultat.dump() << std::endl;
  return 0;
}
