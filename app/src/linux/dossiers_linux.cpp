#include "linux/dossiers_linux.h"

#include <glib.h>

#include <cstdlib>
#include <system_error>

namespace ostrel::plateforme_linux {

std::filesystem::path chemin_programme(std::error_code& erreur) {
  return std::filesystem::read_symlink("/proc/self/exe", erreur);
}

std::filesystem::path DossiersLinux::dossier_executable() const {
  std::error_code erreur;
  const auto executable = chemin_programme(erreur);
  if (erreur) return {};
  return executable.parent_path();
}

std::filesystem::path DossiersLinux::interpreteur_relatif() const {
  return std::filesystem::path("python") / "bin" / "python3";
}

std::filesystem::path DossiersLinux::donnees_locales() const { return g_get_user_data_dir(); }

std::optional<std::filesystem::path> DossiersLinux::configuration() const {
  const char* dossier = g_get_user_config_dir();
  if (!dossier || !*dossier) return std::nullopt;
  return std::filesystem::path(dossier);
}

std::optional<std::filesystem::path> DossiersLinux::telechargements() const {
  const char* dossier = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (!dossier || !*dossier) return std::nullopt;
  return std::filesystem::path(dossier);
}

std::optional<std::string> DossiersLinux::variable(std::string_view nom) const {
  const char* valeur = std::getenv(std::string(nom).c_str());
  if (!valeur) return std::nullopt;
  return std::string(valeur);
}

}  // namespace ostrel::plateforme_linux
