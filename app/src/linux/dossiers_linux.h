#pragma once

#include <system_error>

#include "plateforme/dossiers.h"

namespace ostrel::plateforme_linux {

// The running program's own file (the target of /proc/self/exe); on failure, empty and `erreur` set.
std::filesystem::path chemin_programme(std::error_code& erreur);

// XDG folders and /proc/self/exe.
class DossiersLinux final : public plateforme::Dossiers {
 public:
  std::filesystem::path dossier_executable() const override;
  std::filesystem::path interpreteur_relatif() const override;
  std::filesystem::path donnees_locales() const override;
  std::optional<std::filesystem::path> configuration() const override;
  std::optional<std::filesystem::path> telechargements() const override;
  std::optional<std::string> variable(std::string_view nom) const override;
};

}  // namespace ostrel::plateforme_linux
