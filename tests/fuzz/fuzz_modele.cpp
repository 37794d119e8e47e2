// The speech model file's structure check, run on whatever bytes are on disk before whisper.cpp
// is given them: read from memory, and from a real file of the same bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "dictee/format_modele.h"
#include "doublures/dossier_temporaire.h"
#include "exiger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace ostrel;
  namespace fs = std::filesystem;
  SourceMemoire memoire(std::as_bytes(std::span(donnees, taille)));
  const bool bien_forme = modele_bien_forme(memoire);

  // The file source must say the same as the memory one.
  static const auto dossier = DossierTemporaire::en_memoire("ostrel-fuzz-modele");
  const auto fichier = dossier.chemin / "modele.bin";
  std::ofstream(fichier, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(donnees), static_cast<std::streamsize>(taille));
  SourceFichier source_fichier(fichier);
  EXIGER(modele_bien_forme(source_fichier) == bien_forme);
  return 0;
}
