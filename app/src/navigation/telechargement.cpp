#include "navigation/telechargement.h"

#include <string>
#include <string_view>
#include <system_error>

#include "main/texte_utf8.h"

namespace ostrel {
namespace {

bool est_unicode(const std::filesystem::path& chemin) { return est_utf8(chemin.native()); }

}  // namespace

std::filesystem::path choisir_destination(
    const std::filesystem::path& proposee,
    const std::optional<std::filesystem::path>& dossier_telechargements,
    const std::function<bool(const std::filesystem::path&)>& existe) {
  // "." and ".." name folders, not files.
  const auto fichier = proposee.filename();
  const bool nom_utilisable =
      !fichier.empty() && fichier != "." && fichier != ".." && est_unicode(fichier);
  const std::string nom = nom_utilisable ? fichier.native() : "document";

  std::filesystem::path dossier;
  if (dossier_telechargements)
    dossier = *dossier_telechargements;
  else if (est_unicode(proposee.parent_path()))
    dossier = proposee.parent_path();

  // A leading dot starts a hidden file's name, not an extension.
  const auto point = nom.rfind('.');
  const bool a_extension = point != std::string::npos && point != 0;
  const std::string radical = a_extension ? nom.substr(0, point) : nom;
  const std::string extension = a_extension ? nom.substr(point) : "";

  auto candidat = dossier / nom;
  for (unsigned long long n = 1; existe(candidat); ++n)
    candidat = dossier / (radical + " " + std::to_string(n) + extension);
  return candidat;
}

bool gerer_telechargement(Application& app, plateforme::EvenementTelechargement& evenement) {
  using Genre = plateforme::EvenementTelechargement::Genre;
  if (evenement.genre == Genre::demande) {
    evenement.destination = choisir_destination(
        evenement.destination, app.dossiers.telechargements(), [](const std::filesystem::path& p) {
          std::error_code erreur;
          return std::filesystem::exists(p, erreur);
        });
    // A Downloads folder named by the user's settings may not exist yet: the download
    // would otherwise be lost.
    if (evenement.destination.has_parent_path()) {
      std::error_code erreur;
      std::filesystem::create_directories(evenement.destination.parent_path(), erreur);
    }
  } else if (evenement.succes && !evenement.destination.empty()) {
    app.ouvreur.reveler_fichier(evenement.destination);
  }
  return true;
}

}  // namespace ostrel
