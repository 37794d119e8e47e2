#include "linux/ouverture_connexion_linux.h"

#include <glib.h>

#include <cerrno>

#include <glib/gstdio.h>

#include "commun/configuration.h"
#include "linux/entree_bureau.h"

namespace ostrel::plateforme_linux {

OuvertureConnexionLinux::OuvertureConnexionLinux(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

std::filesystem::path OuvertureConnexionLinux::fichier() const {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" /
         (std::string(configuration::IDENTIFIANT) + ".desktop");
}

Resultat<bool> OuvertureConnexionLinux::est_inscrite() const {
  const auto chemin = fichier();
  Cles cles(g_key_file_new());
  g_autoptr(GError) erreur = nullptr;
  if (!g_key_file_load_from_file(cles.get(), chemin.c_str(), G_KEY_FILE_NONE, &erreur)) {
    if (g_error_matches(erreur, G_FILE_ERROR, G_FILE_ERROR_NOENT)) return false;
    return echec_chemin("le fichier", chemin, "est illisible", erreur->message);
  }
  const char* groupe = G_KEY_FILE_DESKTOP_GROUP;
  const auto vrai = [&](const char* cle, bool defaut) {
    if (!g_key_file_has_key(cles.get(), groupe, cle, nullptr)) return defaut;
    return g_key_file_get_boolean(cles.get(), groupe, cle, nullptr) == TRUE;
  };
  return !vrai(G_KEY_FILE_DESKTOP_KEY_HIDDEN, false) && vrai("X-GNOME-Autostart-enabled", true);
}

Resultat<void> OuvertureConnexionLinux::inscrire() {
  std::string suite;
  for (const auto& argument : arguments_) suite += " " + argument_exec(argument);
  auto cles = entree_programme(configuration::IDENTIFIANT, suite);
  if (!cles) return cles.echec();
  g_key_file_set_boolean(cles.valeur().get(), G_KEY_FILE_DESKTOP_GROUP, "X-GNOME-Autostart-enabled", TRUE);
  return enregistrer_cles(cles.valeur().get(), fichier());
}

Resultat<void> OuvertureConnexionLinux::desinscrire() {
  const auto chemin = fichier();
  if (g_unlink(chemin.c_str()) != 0 && errno != ENOENT)
    return echec_chemin("le fichier", chemin, "ne peut pas être supprimé", g_strerror(errno));
  return {};
}

}  // namespace ostrel::plateforme_linux
