// Times the updater's network steps with the real HTTPS client and the real signature check.
// Usage: banc_majs MANIFEST_URL PUBLIC_KEY_FILE [RUNS]
// The manifest must offer a release newer than 0.6.0; bench/majs/mesurer.sh sets everything up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "linux/installateur_linux.h"
#include "majs/recherche.h"
#include "plateforme/curl/client_http_curl.h"

namespace {

using namespace ostrel;
using Horloge = std::chrono::steady_clock;

double secondes_depuis(Horloge::time_point debut) {
  return std::chrono::duration<double>(Horloge::now() - debut).count();
}

double mediane(std::vector<double> valeurs) {
  std::sort(valeurs.begin(), valeurs.end());
  return valeurs[valeurs.size() / 2];
}

[[noreturn]] void echouer(const std::string& texte) {
  std::fprintf(stderr, "banc_majs: %s\n", texte.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) echouer("usage: banc_majs MANIFEST_URL PUBLIC_KEY_FILE [RUNS]");
  const std::string url = argv[1];
  std::ifstream fichier_cle(argv[2]);
  std::stringstream cle;
  cle << fichier_cle.rdbuf();
  const int essais = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;

  plateforme_commune::ClientHttpCurl http;
  plateforme_linux::InstallateurLinux installateur;
  const VerificationSignature verifier = verification_minisign(cle.str());

  std::vector<double> verifications;
  std::optional<plateforme::DescriptionMiseAJour> maj;
  for (int i = 0; i < essais; ++i) {
    const auto debut = Horloge::now();
    auto resultat = chercher(http, installateur, url, "0.6.0");
    verifications.push_back(secondes_depuis(debut));
    if (!resultat) echouer(resultat.texte());
    maj = resultat.valeur();
    if (!maj) echouer("the manifest offers no newer release");
  }
  std::printf("manual check: median %.1f ms, min %.1f ms over %d runs\n", 1000 * mediane(verifications),
              1000 * *std::min_element(verifications.begin(), verifications.end()), essais);

  const auto debut = Horloge::now();
  auto paquet = telecharger_paquet(http, verifier, *maj);
  const double telechargement = secondes_depuis(debut);
  if (!paquet) echouer(paquet.texte());
  const auto& octets = paquet.valeur();
  const double mo = static_cast<double>(octets.size()) / 1e6;
  std::printf("download + signature check: %.1f MB in %.2f s = %.0f MB/s\n", mo, telechargement, mo / telechargement);

  const auto debut_signature = Horloge::now();
  if (const auto verifie = verifier(octets, maj->signature); !verifie) echouer(verifie.texte());
  const double signature = secondes_depuis(debut_signature);
  std::printf("signature check alone: %.2f s = %.0f MB/s\n", signature, mo / signature);
  return 0;
}
