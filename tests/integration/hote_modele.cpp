// Gets the speech model through the real libcurl client, for
// tests/integration/test_telechargement_modele.py.
//
//   hote_modele DONNEES ADRESSE EMPREINTE [FOIS]
//
// Calls `obtenir_modele` FOIS times (1 by default) in this one process. Its notice prints the
// line {"avis": true} and waits for a line on standard input before the download goes on; each
// call prints {"modele": true} or {"erreur": text}, and the next call waits for a line too.

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "dictee/obtention_modele.h"
#include "plateforme/curl/client_http_curl.h"

namespace {

void attendre_ligne() {
  std::string ligne;
  std::getline(std::cin, ligne);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: hote_modele DONNEES ADRESSE EMPREINTE [FOIS]\n";
    return 2;
  }
  const int fois = argc > 4 ? std::stoi(argv[4]) : 1;
  ostrel::plateforme_commune::ClientHttpCurl http;
  for (int i = 0; i < fois; ++i) {
    if (i > 0) attendre_ligne();
    const auto obtenu = ostrel::obtenir_modele(
        http, argv[1], OSTREL_VARIANTES_GGML,
        [] {
          std::cout << nlohmann::json{{"avis", true}}.dump() << std::endl;
          attendre_ligne();
        },
        argv[2], argv[3]);
    const nlohmann::json resultat =
        obtenu ? nlohmann::json{{"modele", obtenu.valeur() != nullptr}} : nlohmann::json{{"erreur", obtenu.texte()}};
    std::cout << resultat.dump() << std::endl;
  }
  return 0;
}
