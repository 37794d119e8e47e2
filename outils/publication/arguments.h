#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "commun/resultat.h"

namespace ostrel {

// The system whose installed copies read the manifest: its package entry and its folder on the
// release server.
enum class Plateforme { Linux, Windows };

// What the deployer asks to publish.
struct Publication {
  std::filesystem::path paquet;
  std::filesystem::path cle_secrete;
  std::string version;
  std::string notes;
  // HTTPS address where the package will be served.
  std::string adresse;
  std::filesystem::path sortie;
  Plateforme plateforme = Plateforme::Linux;
};

struct DemandeAide {};

// Reads the command line (without the program's name); a notes file is read here. The
// publication asked for, a request for help, or the failure.
Resultat<std::variant<Publication, DemandeAide>> lire_arguments(std::span<const std::string_view> arguments);

extern const std::string_view TEXTE_AIDE;

// Reads a whole file into `contenu`.
Resultat<void> lire_fichier(const std::filesystem::path& chemin, std::string& contenu);

}  // namespace ostrel
