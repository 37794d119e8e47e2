#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::plateforme {

// Known folders and the process environment, as the platform defines them.
class Dossiers {
 public:
  virtual ~Dossiers() = default;
  // Folder of the running executable; empty when it cannot be determined.
  virtual std::filesystem::path dossier_executable() const = 0;
  // Embedded interpreter, relative to the executable's folder.
  virtual std::filesystem::path interpreteur_relatif() const = 0;
  // Per-user folder of local application data, to which the data folder's name is added.
  virtual std::filesystem::path donnees_locales() const = 0;
  // Per-user configuration folder; nothing when unavailable.
  virtual std::optional<std::filesystem::path> configuration() const = 0;
  // The user's Downloads folder; nothing when unavailable.
  virtual std::optional<std::filesystem::path> telechargements() const = 0;
  // Value of an environment variable (names compared as the system does); nothing when unset.
  virtual std::optional<std::string> variable(std::string_view nom) const = 0;
};

}  // namespace ostrel::plateforme
