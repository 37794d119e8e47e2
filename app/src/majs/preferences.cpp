#include "majs/preferences.h"

#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "commun/configuration.h"
#include "commun/fichiers.h"

namespace ostrel {

std::optional<std::filesystem::path> chemin_preferences(const plateforme::Dossiers& dossiers) {
  const auto dossier = dossiers.configuration();
  if (!dossier) return std::nullopt;
  return *dossier / configuration::IDENTIFIANT / "mises-a-jour.json";
}

bool lire_automatique(const plateforme::Dossiers& dossiers) {
  const auto chemin = chemin_preferences(dossiers);
  if (!chemin) return true;
  const auto texte = lire_fichier(*chemin);
  if (!texte) return true;
  // The parser refuses invalid UTF-8 as well as broken JSON.
  const auto json = nlohmann::json::parse(*texte, nullptr, false);
  if (!json.is_object()) return true;
  const auto valeur = json.find("automatique");
  // Only a real boolean turns the check off: the string "false" or the number 0 still counts as
  // on.
  return !(valeur != json.end() && valeur->is_boolean() && !valeur->get<bool>());
}

bool basculer_automatique(const plateforme::Dossiers& dossiers) {
  const bool nouveau = !lire_automatique(dossiers);
  if (const auto chemin = chemin_preferences(dossiers)) {
    std::error_code ignoree;
    std::filesystem::create_directories(chemin->parent_path(), ignoree);
    // Dropped: the caller shows the new value whether or not it was written.
    (void)remplacer_fichier(*chemin, nlohmann::json{{"automatique", nouveau}}.dump());
  }
  return nouveau;
}

}  // namespace ostrel
