#include <iostream>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "majs/reglages.h"
#include "publier.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto demande = ostrel::lire_arguments(arguments);
  if (!demande) {
    std::cerr << "ostrel-publier : " << demande.texte() << "\nAide : ostrel-publier --aide\n";
    return 2;
  }
  if (std::holds_alternative<ostrel::DemandeAide>(demande.valeur())) {
    std::cout << ostrel::TEXTE_AIDE;
    return 0;
  }
  const auto& publication = std::get<ostrel::Publication>(demande.valeur());
  if (const auto publiee = ostrel::publier(publication); !publiee) {
    std::cerr << "ostrel-publier : " << publiee.texte() << "\n";
    return 1;
  }
  std::cout << "Manifeste écrit : " << publication.sortie.string() << "\n"
            << "À publier : le paquet à " << publication.adresse << ", puis le manifeste à "
            << ostrel::URL_MANIFESTE << "\n";
  return 0;
}
