#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A real folder of its own for a whole fuzzing run, removed at the end; in memory where the
// system has such a folder, since each input is written to a file.
class DossierEssai {
 public:
  explicit DossierEssai(const char* nom) {
    namespace fs = std::filesystem;
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string modele = (base / (std::string(nom) + "-XXXXXX")).string();
    if (!mkdtemp(modele.data())) std::abort();
    chemin = modele;
  }
  ~DossierEssai() {
    std::error_code ignoree;
    std::filesystem::remove_all(chemin, ignoree);
  }
  DossierEssai(const DossierEssai&) = delete;
  DossierEssai& operator=(const DossierEssai&) = delete;

  std::filesystem::path chemin;
};
