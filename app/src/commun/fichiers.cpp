#include "commun/fichiers.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace ostrel {
namespace {

// A fresh hidden name in the same folder, so that the rename stays on one file system.
std::filesystem::path nom_temporaire(const std::filesystem::path& chemin) {
  std::random_device alea;
  char suffixe[17];
  std::snprintf(suffixe, sizeof suffixe, "%08x%08x", alea(), alea());
  return chemin.parent_path() / ("." + chemin.filename().string() + "." + suffixe);
}

// Never opens an existing file.
std::FILE* creer_exclusivement(const std::filesystem::path& chemin) { return ouvrir_fichier(chemin, "wbx"); }

// What the last failed call reported, never "no error".
std::error_code derniere_erreur() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

}  // namespace

std::optional<std::string> lire_fichier(const std::filesystem::path& chemin) {
  std::FILE* fichier = ouvrir_fichier(chemin, "rb");
  if (!fichier) return std::nullopt;
  std::string contenu;
  char bloc[4096];
  std::size_t lus = 0;
  while ((lus = std::fread(bloc, 1, sizeof bloc, fichier)) > 0) contenu.append(bloc, lus);
  // A folder opens on some systems, then fails at the first read.
  const bool echec = std::ferror(fichier) != 0;
  std::fclose(fichier);
  if (echec) return std::nullopt;
  return contenu;
}

std::error_code reserver_fichier(const std::filesystem::path& chemin) {
  std::FILE* fichier = creer_exclusivement(chemin);
  if (!fichier) return derniere_erreur();
  std::fclose(fichier);
  return {};
}

std::error_code remplacer_fichier(const std::filesystem::path& chemin, std::string_view contenu) {
  const auto temporaire = nom_temporaire(chemin);
  std::FILE* fichier = creer_exclusivement(temporaire);
  if (!fichier) return derniere_erreur();
  std::error_code erreur;
  if (std::fwrite(contenu.data(), 1, contenu.size(), fichier) != contenu.size() || !pousser_sur_disque(fichier))
    erreur = derniere_erreur();
  if (std::fclose(fichier) != 0 && !erreur) erreur = derniere_erreur();
  if (!erreur) std::filesystem::rename(temporaire, chemin, erreur);
  if (erreur) {
    std::error_code ignore;
    std::filesystem::remove(temporaire, ignore);
  }
  return erreur;
}

}  // namespace ostrel
