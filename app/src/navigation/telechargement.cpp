#include "navigation/telechargement.h"

#include <string>
#include <string_view>
#include <system_error>

#include "commun/fichiers.h"
#include "commun/texte_utf8.h"

namespace ostrel {
namespace {

// A name is text when the system's own form of it is: UTF-8 bytes on POSIX, UTF-16 units (every
// surrogate in a pair) on Windows.
template <class Unite>
bool est_texte(std::basic_string_view<Unite> natif) {
  if constexpr (sizeof(Unite) == 1) {
    return est_utf8(natif);
  } else {
    const auto haute = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto basse = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    for (std::size_t i = 0; i < natif.size(); ++i) {
      const auto u = static_cast<char32_t>(natif[i]);
      if (haute(u) && i + 1 < natif.size() && basse(static_cast<char32_t>(natif[i + 1])))
        ++i;
      else if (haute(u) || basse(u))
        return false;
    }
    return true;
  }
}

bool est_unicode(const std::filesystem::path& chemin) {
  return est_texte(std::basic_string_view<std::filesystem::path::value_type>(chemin.native()));
}

}  // namespace

std::filesystem::path choisir_destination(const std::filesystem::path& proposee,
                                          const std::optional<std::filesystem::path>& dossier_telechargements,
                                          const std::function<bool(const std::filesystem::path&)>& reserver) {
  // "." and ".." name folders, not files.
  const auto fichier = proposee.filename();
  const bool nom_utilisable = !fichier.empty() && fichier != "." && fichier != ".." && est_unicode(fichier);
  // UTF-8 on every system, which paths are made from again below.
  const std::u8string nom = nom_utilisable ? fichier.u8string() : u8"document";

  std::filesystem::path dossier;
  if (dossier_telechargements)
    dossier = *dossier_telechargements;
  else if (est_unicode(proposee.parent_path()))
    dossier = proposee.parent_path();

  // A leading dot starts a hidden file's name, not an extension.
  const auto point = nom.rfind(u8'.');
  const bool a_extension = point != std::u8string::npos && point != 0;
  const std::u8string radical = a_extension ? nom.substr(0, point) : nom;
  const std::u8string extension = a_extension ? nom.substr(point) : u8"";

  auto candidat = dossier / nom;
  for (unsigned long long n = 1; !reserver(candidat); ++n) {
    const std::string chiffres = std::to_string(n);
    candidat = dossier / (radical + u8" " + std::u8string(chiffres.begin(), chiffres.end()) + extension);
  }
  return candidat;
}

bool gerer_telechargement(const ServicesTelechargement& services, plateforme::EvenementTelechargement& evenement) {
  using Genre = plateforme::EvenementTelechargement::Genre;
  if (evenement.genre == Genre::demande) {
    evenement.destination = choisir_destination(
        evenement.destination, services.dossiers.telechargements(), [](const std::filesystem::path& candidat) {
          auto erreur = reserver_fichier(candidat);
          // A Downloads folder named by the user's settings may not exist yet: the download
          // would otherwise be lost.
          if (erreur == std::errc::no_such_file_or_directory && candidat.has_parent_path()) {
            std::filesystem::create_directories(candidat.parent_path(), erreur);
            erreur = reserver_fichier(candidat);
          }
          // Any other failure is the engine's to report when it writes there.
          return erreur != std::errc::file_exists;
        });
  } else if (!evenement.destination.empty()) {
    if (evenement.succes) {
      services.ouvreur.reveler_fichier(evenement.destination);
    } else {
      // The reserved name, or a body that was cut short, must not look like a finished file.
      std::error_code ignoree;
      std::filesystem::remove(evenement.destination, ignoree);
    }
  }
  return true;
}

}  // namespace ostrel
