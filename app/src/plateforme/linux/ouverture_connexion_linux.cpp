#include "plateforme/linux/ouverture_connexion_linux.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <system_error>

#include "commun/configuration.h"
#include "commun/fichiers.h"
#include "plateforme/linux/dossiers_linux.h"
#include "plateforme/linux/entree_bureau.h"

namespace ostrel::plateforme_linux {
namespace {

std::string echec(std::string_view quoi, const std::filesystem::path& chemin, std::string_view action,
                  std::string_view raison) {
  return std::string(quoi) + " « " + chemin.string() + " » " + std::string(action) + " (" + std::string(raison) + ")";
}

struct LibererCles {
  void operator()(GKeyFile* cles) const { g_key_file_free(cles); }
};
using Cles = std::unique_ptr<GKeyFile, LibererCles>;

}  // namespace

OuvertureConnexionLinux::OuvertureConnexionLinux(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

std::filesystem::path OuvertureConnexionLinux::fichier() const {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" /
         (std::string(configuration::IDENTIFIANT) + ".desktop");
}

std::variant<bool, std::string> OuvertureConnexionLinux::est_inscrite() const {
  const auto chemin = fichier();
  Cles cles(g_key_file_new());
  GError* erreur = nullptr;
  if (!g_key_file_load_from_file(cles.get(), chemin.c_str(), G_KEY_FILE_NONE, &erreur)) {
    std::variant<bool, std::string> lu = false;
    if (!g_error_matches(erreur, G_FILE_ERROR, G_FILE_ERROR_NOENT))
      lu = echec("le fichier", chemin, "est illisible", erreur->message);
    g_error_free(erreur);
    return lu;
  }
  const char* groupe = G_KEY_FILE_DESKTOP_GROUP;
  const auto vrai = [&](const char* cle, bool defaut) {
    if (!g_key_file_has_key(cles.get(), groupe, cle, nullptr)) return defaut;
    return g_key_file_get_boolean(cles.get(), groupe, cle, nullptr) == TRUE;
  };
  return !vrai(G_KEY_FILE_DESKTOP_KEY_HIDDEN, false) && vrai("X-GNOME-Autostart-enabled", true);
}

std::optional<std::string> OuvertureConnexionLinux::inscrire() {
  std::error_code erreur;
  const auto executable = chemin_programme(erreur);
  if (erreur) return echec("le programme", "/proc/self/exe", "est introuvable", g_strerror(erreur.value()));
  std::string commande = citer_argument(executable.string());
  for (const auto& argument : arguments_) commande += " " + argument_exec(argument);

  Cles cles(g_key_file_new());
  const char* groupe = G_KEY_FILE_DESKTOP_GROUP;
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_NAME, std::string(configuration::NOM_PRODUIT).c_str());
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_EXEC, commande.c_str());
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_ICON, std::string(configuration::IDENTIFIANT).c_str());
  g_key_file_set_boolean(cles.get(), groupe, "X-GNOME-Autostart-enabled", TRUE);
  gsize taille = 0;
  g_autofree gchar* contenu = g_key_file_to_data(cles.get(), &taille, nullptr);

  const auto chemin = fichier();
  if (g_mkdir_with_parents(chemin.parent_path().c_str(), 0755) != 0)
    return echec("le dossier", chemin.parent_path(), "ne peut pas être créé", g_strerror(errno));
  if (const auto erreur = remplacer_fichier(chemin, std::string_view(contenu, taille)))
    return echec("le fichier", chemin, "ne peut pas être écrit", erreur.message());
  return std::nullopt;
}

std::optional<std::string> OuvertureConnexionLinux::desinscrire() {
  const auto chemin = fichier();
  if (g_unlink(chemin.c_str()) != 0 && errno != ENOENT)
    return echec("le fichier", chemin, "ne peut pas être supprimé", g_strerror(errno));
  return std::nullopt;
}

}  // namespace ostrel::plateforme_linux
