#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "commun/reglages.h"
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
  const auto reglages = ostrel::lire_reglages([](std::string_view nom) -> std::optional<std::string> {
    const char* valeur = std::getenv(std::string(nom).c_str());
    return valeur ? std::optional<std::string>(valeur) : std::nullopt;
  });
  if (const auto echec = ostrel::publier(publication, reglages.cle_publique_maj)) {
    std::cerr << "ostrel-publier : " << *echec << "\n";
    return 1;
  }
  std::cout << "Manifeste écrit : " << publication.sortie.string() << "\n"
            << "À publier : le paquet à " << publication.adresse << ", puis le manifeste à "
            << reglages.url_manifeste << "\n";
  return 0;
}
