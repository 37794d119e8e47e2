#include <iostream>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "majs/reglages.h"
#include "publier.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto demande = ostrel::lire_arguments(arguments);
  if (std::holds_alternative<ostrel::DemandeAide>(demande)) {
    std::cout << ostrel::TEXTE_AIDE;
    return 0;
  }
  if (const auto* echec = std::get_if<std::string>(&demande)) {
    std::cerr << "ostrel-publier : " << *echec << "\nAide : ostrel-publier --aide\n";
    return 2;
  }
  const auto& publication = std::get<ostrel::Publication>(demande);
  if (const auto echec = ostrel::publier(publication)) {
    std::cerr << "ostrel-publier : " << *echec << "\n";
    return 1;
  }
  std::cout << "Manifeste écrit : " << publication.sortie.string() << "\n"
            << "À publier : le paquet à " << publication.adresse << ", puis le manifeste à "
            << ostrel::URL_MANIFESTE << "\n";
  return 0;
}
