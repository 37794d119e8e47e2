// The file calls of commun/fichiers.h on POSIX systems.
#include <unistd.h>

#include <string>

#include "commun/fichiers.h"

namespace ostrel {

std::FILE* ouvrir_fichier(const std::filesystem::path& chemin, std::string_view mode) {
  return std::fopen(chemin.c_str(), (std::string(mode) + "e").c_str());
}

bool pousser_sur_disque(std::FILE* fichier) { return std::fflush(fichier) == 0 && fsync(fileno(fichier)) == 0; }

}  // namespace ostrel
