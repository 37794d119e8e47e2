#include "linux/schema_url.h"

#include <filesystem>

#include "commun/configuration.h"
#include "linux/entree_bureau.h"

namespace ostrel::plateforme_linux {

Resultat<void> enregistrer_gestionnaire_schemas(const std::string& identifiant,
                                                const std::vector<std::string>& schemas) {
  auto cree = entree_programme(identifiant, " %u");
  if (!cree) return cree.echec();
  GKeyFile* bureau = cree.valeur().get();
  const std::string entree = identifiant + ".desktop";

  std::string types;
  for (const auto& schema : schemas) types += "x-scheme-handler/" + schema + ";";
  const char* groupe = G_KEY_FILE_DESKTOP_GROUP;
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_COMMENT, configuration::DESCRIPTION);
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_CATEGORIES, "Office;");
  g_key_file_set_string(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, types.c_str());
  g_key_file_set_boolean(bureau, groupe, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  g_key_file_set_string(bureau, groupe, "StartupWMClass", configuration::NOM_PROGRAMME);
  if (auto ecrite = enregistrer_cles(bureau, std::filesystem::path(g_get_user_data_dir()) / "applications" / entree);
      !ecrite)
    return ecrite;

  const auto chemin_associations = std::filesystem::path(g_get_user_config_dir()) / "mimeapps.list";
  Cles associations(g_key_file_new());
  g_key_file_load_from_file(associations.get(), chemin_associations.c_str(),
                            static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                            nullptr);
  for (const auto& schema : schemas) {
    const std::string type = "x-scheme-handler/" + schema;
    g_key_file_set_string(associations.get(), "Default Applications", type.c_str(), entree.c_str());
    g_key_file_set_string(associations.get(), "Added Associations", type.c_str(), (entree + ";").c_str());
  }
  return enregistrer_cles(associations.get(), chemin_associations);
}

}  // namespace ostrel::plateforme_linux
