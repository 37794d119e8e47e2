#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A real folder of its own, made fresh and removed with all it holds when the object goes.
class DossierTemporaire {
 public:
  explicit DossierTemporaire(std::string_view nom,
                             const std::filesystem::path& base = std::filesystem::temp_directory_path())
      : chemin(creer(base, nom)) {}
  ~DossierTemporaire() {
    std::error_code ignoree;
    std::filesystem::remove_all(chemin, ignoree);
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;

  // For files written at every step (fuzzing): in memory where the system has such a folder.
  static DossierTemporaire en_memoire(std::string_view nom) {
    const std::filesystem::path memoire = "/dev/shm";
    return DossierTemporaire(nom,
                             std::filesystem::is_directory(memoire) ? memoire : std::filesystem::temp_directory_path());
  }

  const std::filesystem::path chemin;

 private:
  // A name no one else holds, made by this process (as mkdtemp does, on any system): private to
  // its owner.
  static std::filesystem::path creer(const std::filesystem::path& base, std::string_view nom) {
    std::random_device alea;
    for (int essai = 0; essai < 100; ++essai) {
      std::filesystem::path chemin = base / (std::string(nom) + "-" + std::to_string(alea()));
      std::error_code erreur;
      if (std::filesystem::create_directory(chemin, erreur)) {
        std::filesystem::permissions(chemin, std::filesystem::perms::owner_all, erreur);
        return chemin;
      }
      if (erreur) throw std::runtime_error("création de " + chemin.string() + " : " + erreur.message());
    }
    throw std::runtime_error("aucun nom libre dans " + base.string());
  }
};
