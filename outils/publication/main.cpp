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
  if (!demande) {
    std::cerr << "ostrel-publier : " << demande.texte() << "\nAide : ostrel-publier --aide\n";
    return 2;
  }
  if (std::holds_alternative<ostrel::DemandeAide>(demande.valeur())) {
    std::cout << ostrel::TEXTE_AIDE;
    return 0;
  }
  const auto& publication = std::get<ostrel::Publication>(demande.valeur());
  const auto reglages = ostrel::lire_reglages([](std::string_view nom) -> std::optional<std::string> {
    const char* valeur = std::getenv(std::string(nom).c_str());
    return valeur ? std::optional<std::string>(valeur) : std::nullopt;
  });
  if (const auto publiee = ostrel::publier(publication, reglages.cle_publique_maj); !publiee) {
    std::cerr << "ostrel-publier : " << publiee.texte() << "\n";
    return 1;
  }
  // This tool is built for Linux: its own manifest address is the Linux builds' one.
  const std::string manifeste =
      publication.plateforme == ostrel::Plateforme::Windows
          ? "l'adresse URL_MANIFESTE des installations Windows (…/downloads/ostrel/windows/latest.json)"
          : reglages.url_manifeste;
  std::cout << "Manifeste écrit : " << publication.sortie.string() << "\n"
            << "À publier : le paquet à " << publication.adresse << ", puis le manifeste à " << manifeste << "\n";
  return 0;
}
