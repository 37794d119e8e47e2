#include <dlfcn.h>
#include <elf.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <system_error>

#include "plateforme/variantes_ggml.h"

namespace ostrel::plateforme {

const std::string_view PREFIXE_VARIANTE_GGML = "libggml-cpu-";
const std::string_view SUFFIXE_VARIANTE_GGML = ".so";

namespace {

namespace fs = std::filesystem;

struct Fermer {
  void operator()(void* b) const { dlclose(b); }
};

// [debut, debut + longueur) within a file of `taille` bytes, whatever a damaged header holds.
bool dans(std::uint64_t debut, std::uint64_t longueur, std::uint64_t taille) {
  return debut <= taille && longueur <= taille - debut;
}

// Every header and segment the loader reads lies within the file: the loader maps a cut-short
// library as it is and the process then dies of SIGBUS on the missing pages.
bool elf_entier(const fs::path& chemin) {
  std::error_code erreur;
  const std::uintmax_t taille = fs::file_size(chemin, erreur);
  std::ifstream fichier(chemin, std::ios::binary);
  Elf64_Ehdr entete{};
  if (erreur || !fichier.read(reinterpret_cast<char*>(&entete), sizeof entete) ||
      std::string_view(reinterpret_cast<const char*>(entete.e_ident), SELFMAG) != ELFMAG ||
      entete.e_ident[EI_CLASS] != ELFCLASS64 || entete.e_phentsize != sizeof(Elf64_Phdr) ||
      !dans(entete.e_phoff, std::uint64_t{entete.e_phnum} * sizeof(Elf64_Phdr), taille) ||
      !dans(entete.e_shoff, std::uint64_t{entete.e_shnum} * entete.e_shentsize, taille)) {
    return false;
  }
  for (int i = 0; i < entete.e_phnum; ++i) {
    Elf64_Phdr segment{};
    fichier.seekg(static_cast<std::streamoff>(entete.e_phoff + i * sizeof segment));
    if (!fichier.read(reinterpret_cast<char*>(&segment), sizeof segment) ||
        !dans(segment.p_offset, segment.p_filesz, taille)) {
      return false;
    }
  }
  return true;
}

}  // namespace

int score_variante_ggml(const fs::path& chemin) {
  if (!elf_entier(chemin)) return 0;
  const std::unique_ptr<void, Fermer> bibliotheque(dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!bibliotheque) return 0;
  const auto score = reinterpret_cast<int (*)()>(dlsym(bibliotheque.get(), "ggml_backend_score"));
  return score ? score() : 0;
}

}  // namespace ostrel::plateforme
