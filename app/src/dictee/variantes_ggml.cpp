#include "dictee/variantes_ggml.h"

#include <ggml-backend.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>

#include <fstream>
#endif

namespace ostrel {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr std::string_view PREFIXE = "ggml-cpu-", SUFFIXE = ".dll";
struct Liberer {
  void operator()(HMODULE b) const { FreeLibrary(b); }
};
using Bibliotheque = std::unique_ptr<std::remove_pointer_t<HMODULE>, Liberer>;
Bibliotheque ouvrir(const fs::path& chemin) { return Bibliotheque(LoadLibraryW(chemin.c_str())); }
void* symbole(const Bibliotheque& b, const char* nom) { return reinterpret_cast<void*>(GetProcAddress(b.get(), nom)); }
#else
constexpr std::string_view PREFIXE = "libggml-cpu-", SUFFIXE = ".so";
struct Fermer {
  void operator()(void* b) const { dlclose(b); }
};
using Bibliotheque = std::unique_ptr<void, Fermer>;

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

Bibliotheque ouvrir(const fs::path& chemin) {
  return Bibliotheque(elf_entier(chemin) ? dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr);
}
void* symbole(const Bibliotheque& b, const char* nom) { return dlsym(b.get(), nom); }
#endif

// ggml's score of a variant for this processor: 0 when it needs an instruction set the processor
// lacks, or when the file is not such a library.
int score(const fs::path& chemin) {
  const Bibliotheque bibliotheque = ouvrir(chemin);
  if (!bibliotheque) return 0;
  const auto fonction = reinterpret_cast<int (*)()>(symbole(bibliotheque, "ggml_backend_score"));
  return fonction ? fonction() : 0;
}

}  // namespace

bool charger_variante_ggml(const fs::path& dossier) {
  static std::mutex verrou;
  const std::lock_guard garde(verrou);
  // Loaded by an earlier model, or linked in (a benchmark's build for this machine alone).
  if (ggml_backend_dev_by_type(GGML_BACKEND_DEVICE_TYPE_CPU) != nullptr) return true;
  if (!dossier.is_absolute()) return false;

  fs::path meilleure;
  int meilleur = 0;
  std::error_code erreur, type;
  for (fs::directory_iterator it(dossier, erreur), fin; !erreur && it != fin; it.increment(erreur)) {
    const std::string nom = it->path().filename().string();
    if (!nom.starts_with(PREFIXE) || !nom.ends_with(SUFFIXE) || !it->is_regular_file(type)) continue;
    if (const int s = score(it->path()); s > meilleur) {
      meilleur = s;
      meilleure = it->path();
    }
  }
  return meilleur > 0 && ggml_backend_load(meilleure.string().c_str()) != nullptr;
}

}  // namespace ostrel
