// The daily-check preference file, whatever it holds: read, then toggled, in a real folder.
// Whatever was there, the toggle must leave exactly {"automatique":<new value>} and no other file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "doublures/dossier_temporaire.h"
#include "doublures/plateforme.h"
#include "exiger.h"
#include "majs/preferences.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// The configuration folder is a real one, for the whole run.
class DossiersEssai final : public test::FauxDossiers {
 public:
  std::optional<fs::path> configuration() const override { return dossier.chemin; }

  DossierTemporaire dossier = DossierTemporaire::en_memoire("ostrel-fuzz-preferences");
};

std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

}  // namespace
}  // namespace ostrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace ostrel;
  static DossiersEssai dossiers;
  const auto chemin = *chemin_preferences(dossiers);
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(donnees), static_cast<std::streamsize>(taille));

  const bool avant = lire_automatique(dossiers);
  const bool apres = basculer_automatique(dossiers);
  EXIGER(apres == !avant);
  EXIGER(lire(chemin) == (apres ? R"({"automatique":true})" : R"({"automatique":false})"));
  EXIGER(lire_automatique(dossiers) == apres);
  EXIGER(std::distance(fs::directory_iterator(chemin.parent_path()), fs::directory_iterator()) == 1);
  return 0;
}
