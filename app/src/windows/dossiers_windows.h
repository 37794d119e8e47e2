#pragma once

#include <string>
#include <string_view>

#include "plateforme/dossiers.h"

namespace ostrel::plateforme_windows {

// The running program's own file (GetModuleFileNameW, any length); empty when it cannot be read.
std::wstring chemin_programme();

// A folder's text without its extended-length prefix: "\\?\UNC\" becomes "\\", "\\?\" goes;
// a text that is not valid Unicode, or has neither prefix, is kept as it is.
std::wstring sans_prefixe_etendu(std::wstring dossier);

// Known folders and the process environment as Windows defines them.
class DossiersWindows final : public plateforme::Dossiers {
 public:
  std::filesystem::path dossier_executable() const override;
  std::filesystem::path interpreteur_relatif() const override;
  // LOCALAPPDATA; without it USERPROFILE (empty when absent) + AppData\Local.
  std::filesystem::path donnees_locales() const override;
  // The known folder RoamingAppData.
  std::optional<std::filesystem::path> configuration() const override;
  // The known folder Downloads.
  std::optional<std::filesystem::path> telechargements() const override;
  std::optional<std::string> variable(std::string_view nom) const override;
};

}  // namespace ostrel::plateforme_windows
