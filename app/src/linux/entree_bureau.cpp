#include "linux/entree_bureau.h"

#include <cerrno>
#include <system_error>

#include "commun/configuration.h"
#include "commun/fichiers.h"
#include "linux/dossiers_linux.h"

namespace ostrel::plateforme_linux {

Echec echec_chemin(std::string_view quoi, const std::filesystem::path& chemin, std::string_view action,
                   std::string_view raison) {
  return {std::string(quoi) + " « " + chemin.string() + " » " + std::string(action) + " (" + std::string(raison) + ")"};
}

std::string citer_argument(const std::string& argument) {
  std::string cite = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') cite += '\\';
    if (c == '%') cite += '%';
    cite += c;
  }
  return cite + "\"";
}

std::string argument_exec(const std::string& argument) {
  constexpr std::string_view reserves = " \t\n\"'\\><~|&;$*?#()`";
  if (argument.empty() || argument.find_first_of(reserves) != std::string::npos) return citer_argument(argument);
  std::string ecrit;
  for (char c : argument) ecrit += c == '%' ? "%%" : std::string(1, c);
  return ecrit;
}

Resultat<Cles> entree_programme(std::string_view identifiant, std::string_view suite) {
  std::error_code erreur;
  const auto executable = chemin_programme(erreur);
  if (erreur) return echec_chemin("le programme", "/proc/self/exe", "est introuvable", g_strerror(erreur.value()));
  const std::string commande = citer_argument(executable.string()) + std::string(suite);

  Cles cles(g_key_file_new());
  const char* groupe = G_KEY_FILE_DESKTOP_GROUP;
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_NAME, configuration::NOM_PRODUIT);
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_EXEC, commande.c_str());
  g_key_file_set_string(cles.get(), groupe, G_KEY_FILE_DESKTOP_KEY_ICON, std::string(identifiant).c_str());
  return cles;
}

Resultat<void> enregistrer_cles(GKeyFile* cles, const std::filesystem::path& chemin) {
  gsize taille = 0;
  g_autofree gchar* contenu = g_key_file_to_data(cles, &taille, nullptr);
  if (g_mkdir_with_parents(chemin.parent_path().c_str(), 0755) != 0)
    return echec_chemin("le dossier", chemin.parent_path(), "ne peut pas être créé", g_strerror(errno));
  if (const auto erreur = remplacer_fichier(chemin, std::string_view(contenu, taille)))
    return echec_chemin("le fichier", chemin, "ne peut pas être écrit", erreur.message());
  return {};
}

}  // namespace ostrel::plateforme_linux
