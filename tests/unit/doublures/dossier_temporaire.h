#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A real folder of its own, made fresh and removed with all it holds when the object goes.
class DossierTemporaire {
 public:
  explicit DossierTemporaire(std::string_view nom,
                             const std::filesystem::path& base = std::filesystem::temp_directory_path())
      : chemin(creer(base / (std::string(nom) + "-XXXXXX"))) {}
  ~DossierTemporaire() {
    std::error_code ignoree;
    std::filesystem::remove_all(chemin, ignoree);
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;

  // For files written at every step (fuzzing): in memory where the system has such a folder.
  static DossierTemporaire en_memoire(std::string_view nom) {
    const std::filesystem::path memoire = "/dev/shm";
    return DossierTemporaire(nom, std::filesystem::is_directory(memoire) ? memoire
                                                                       : std::filesystem::temp_directory_path());
  }

  const std::filesystem::path chemin;

 private:
  static std::filesystem::path creer(const std::filesystem::path& modele) {
    std::string nom = modele.string();
    if (!mkdtemp(nom.data())) throw std::runtime_error("mkdtemp " + nom);
    return nom;
  }
};
