#include "navigation/telechargement.h"

#include <string>
#include <string_view>
#include <system_error>

namespace ostrel {
namespace {

bool est_utf8_valide(std::string_view texte) {
  std::size_t i = 0;
  while (i < texte.size()) {
    const auto c = static_cast<unsigned char>(texte[i]);
    std::size_t suite = 0;
    char32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      suite = 1;
      point = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      suite = 2;
      point = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      suite = 3;
      point = c & 0x07;
    } else {
      return false;
    }
    if (i + suite >= texte.size()) return false;
    for (std::size_t k = 1; k <= suite; ++k) {
      const auto o = static_cast<unsigned char>(texte[i + k]);
      if ((o & 0xc0) != 0x80) return false;
      point = (point << 6) | (o & 0x3f);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((suite == 2 && point < 0x800) || (suite == 3 && point < 0x10000) ||
        (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff)
      return false;
    i += suite + 1;
  }
  return true;
}

bool est_unicode(const std::filesystem::path& chemin) { return est_utf8_valide(chemin.native()); }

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
