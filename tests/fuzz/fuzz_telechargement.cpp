// The name a page proposes for a download, through the choice of where it is saved. First byte:
// bit 0 no Downloads folder, bits 1-7 how many candidates are already taken; the rest is the
// proposed path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "commun/texte_utf8.h"
#include "exiger.h"
#include "navigation/telechargement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace ostrel;
  namespace fs = std::filesystem;
  if (taille == 0) return 0;
  const bool sans_dossier = (donnees[0] & 1) != 0;
  const std::size_t pris = donnees[0] >> 1;
  const fs::path proposee(std::string(reinterpret_cast<const char*>(donnees) + 1, taille - 1));
  const std::optional<fs::path> telechargements =
      sans_dossier ? std::nullopt : std::optional<fs::path>("/home/u/Téléchargements");

  std::set<fs::path> vus;
  const auto reserver = [&](const fs::path& candidat) {
    // Each candidate is new (the numbering moves on) and stays in the chosen folder.
    EXIGER(vus.insert(candidat).second);
    return vus.size() > pris;
  };
  const fs::path destination = choisir_destination(proposee, telechargements, reserver);

  EXIGER(vus.size() == pris + 1 && vus.count(destination) == 1);
  // A file name of its own, never a folder name, in valid UTF-8 ...
  const auto nom = destination.filename();
  EXIGER(!nom.empty() && nom != "." && nom != ".." && est_utf8(nom.native()));
  EXIGER(nom.native().find('/') == std::string::npos);
  // ... saved right in the Downloads folder, or else beside the proposed path.
  const auto dossier = proposee.parent_path();
  EXIGER(destination == (telechargements ? *telechargements : est_utf8(dossier.native()) ? dossier : fs::path()) / nom);
  return 0;
}
