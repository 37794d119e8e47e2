#include "commun/configuration.h"
#include "plateforme/linux/schema_url.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

#include "plateforme/linux/dossiers_linux.h"
#include "plateforme/linux/entree_bureau.h"

namespace ostrel::plateforme_linux {
namespace {

Resultat<void> enregistrer_fichier_cles(GKeyFile* fichier, const std::filesystem::path& chemin) {
  std::error_code erreur_dossier;
  std::filesystem::create_directories(chemin.parent_path(), erreur_dossier);
  GError* erreur = nullptr;
  if (!g_key_file_save_to_file(fichier, chemin.c_str(), &erreur)) {
    Echec echec{erreur->message};
    g_error_free(erreur);
    return echec;
  }
  return {};
}

}  // namespace

Resultat<void> enregistrer_gestionnaire_schemas(const std::string& identifiant,
                                                const std::vector<std::string>& schemas) {
  std::error_code erreur;
  const auto executable = chemin_programme(erreur);
  if (erreur) return Echec{erreur.message()};
  const std::string entree = identifiant + ".desktop";

  std::string types;
  for (const auto& schema : schemas) types += "x-scheme-handler/" + schema + ";";

  GKeyFile* bureau = g_key_file_new();
  const char* groupe = G_KEY_FILE_DESKTOP_GROUP;
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_NAME, configuration::NOM_PRODUIT);
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_COMMENT, configuration::DESCRIPTION);
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_EXEC,
                        (citer_argument(executable.string()) + " %u").c_str());
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_ICON, identifiant.c_str());
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_CATEGORIES, "Office;");
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, types.c_str());
  g_key_file_set_boolean(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  g_key_file_set_string(bureau, groupe, "StartupWMClass", configuration::NOM_PROGRAMME);
  const auto entree_ecrite = enregistrer_fichier_cles(
      bureau, std::filesystem::path(g_get_user_data_dir()) / "applications" / entree);
  g_key_file_free(bureau);
  if (!entree_ecrite) return entree_ecrite;

  const auto chemin_associations = std::filesystem::path(g_get_user_config_dir()) / "mimeapps.list";
  GKeyFile* associations = g_key_file_new();
  g_key_file_load_from_file(associations, chemin_associations.c_str(),
                            static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                            nullptr);
  for (const auto& schema : schemas) {
    const std::string type = "x-scheme-handler/" + schema;
    g_key_file_set_string(associations, "Default Applications", type.c_str(), entree.c_str());
    g_key_file_set_string(associations, "Added Associations", type.c_str(), (entree + ";").c_str());
  }
  const auto associations_ecrites = enregistrer_fichier_cles(associations, chemin_associations);
  g_key_file_free(associations);
  return associations_ecrites;
}

}  // namespace ostrel::plateforme_linux
