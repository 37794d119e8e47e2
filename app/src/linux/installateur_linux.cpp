#include "linux/installateur_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include "linux/descripteur.h"

namespace ostrel::plateforme_linux {
namespace {

constexpr std::array<std::string_view, 2> CLES_PLATEFORME{"linux-x86_64-deb", "linux-x86_64"};
constexpr const char* TYPE_PAQUET = "application/vnd.debian.binary-package";
constexpr const char* NOM_PAQUET = "ostrel.deb";
// The private folder of one install: this prefix and the characters g_dir_make_tmp puts in
// place of its template.
constexpr std::string_view PREFIXE_DOSSIER = "ostrel-";
constexpr std::string_view GABARIT_DOSSIER = "XXXXXX";
// A package handler may hold the file while its window stays open: folders younger than this
// are left alone.
constexpr std::chrono::hours AGE_MIN_RESTES{1};

Descripteur ouvrir_dossier(int parent, const char* nom) {
  return Descripteur(openat(parent, nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

struct FermerListe {
  void operator()(DIR* liste) const { closedir(liste); }
};
using Liste = std::unique_ptr<DIR, FermerListe>;

// The names of a folder's entries but "." and "..", through a descriptor of its own.
std::optional<std::vector<std::string>> noms(int dossier) {
  const int copie = dup(dossier);
  if (copie < 0) return std::nullopt;
  Liste liste(fdopendir(copie));
  if (!liste) {
    close(copie);
    return std::nullopt;
  }
  std::vector<std::string> trouves;
  while (const dirent* entree = readdir(liste.get()))
    if (std::strcmp(entree->d_name, ".") != 0 && std::strcmp(entree->d_name, "..") != 0)
      trouves.emplace_back(entree->d_name);
  return trouves;
}

bool est_nom_de_reste(std::string_view nom) {
  return nom.size() == PREFIXE_DOSSIER.size() + GABARIT_DOSSIER.size() && nom.starts_with(PREFIXE_DOSSIER);
}

// Whether `nom`, in the temporary folder, is an install folder left long enough ago; if so,
// its package is removed (through the folder's own descriptor, so never through a link).
bool vider_reste(int temporaire, const char* nom) {
  const Descripteur dossier = ouvrir_dossier(temporaire, nom);
  struct stat etat {};
  if (!dossier || fstat(dossier.fd(), &etat) != 0) return false;
  const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(etat.st_mtime);
  if (etat.st_uid != geteuid() || (etat.st_mode & 07777) != 0700 || age < AGE_MIN_RESTES) return false;
  const auto contenu = noms(dossier.fd());
  if (!contenu || contenu->size() > 1) return false;
  if (contenu->empty()) return true;
  struct stat paquet {};
  if (contenu->front() != NOM_PAQUET || fstatat(dossier.fd(), NOM_PAQUET, &paquet, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(paquet.st_mode) || paquet.st_uid != geteuid())
    return false;
  return unlinkat(dossier.fd(), NOM_PAQUET, 0) == 0;
}

// Creates the file (never an existing one, never through a link), readable by this user only:
// 0, or the errno.
int ecrire_prive(const std::filesystem::path& chemin, std::span<const std::uint8_t> octets) {
  const int fd = open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int erreur = 0;
  for (std::size_t ecrit = 0; ecrit < octets.size() && erreur == 0;) {
    const ssize_t n = write(fd, octets.data() + ecrit, octets.size() - ecrit);
    if (n >= 0)
      ecrit += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      erreur = errno;
  }
  if (close(fd) != 0 && erreur == 0) erreur = errno;
  return erreur;
}

std::string texte_erreur(GError* erreur) {
  std::string texte = erreur->message;
  g_error_free(erreur);
  return texte;
}

// Starts the handler with the file.
Resultat<void> lancer(GAppInfo* gestionnaire, const std::filesystem::path& paquet) {
  g_autoptr(GFile) fichier = g_file_new_for_path(paquet.c_str());
  GList fichiers{fichier, nullptr, nullptr};
  GError* erreur = nullptr;
  if (!g_app_info_launch(gestionnaire, &fichiers, nullptr, &erreur))
    return Echec{"Could not start the package installer: " + texte_erreur(erreur)};
  // A D-Bus activated handler is reached by a message GIO only queued: send it before the
  // caller ends the process.
  if (G_IS_DESKTOP_APP_INFO(gestionnaire) &&
      g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(gestionnaire), "DBusActivatable")) {
    if (g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  return {};
}

}  // namespace

std::span<const std::string_view> InstallateurLinux::cles_plateforme() const { return CLES_PLATEFORME; }

Resultat<void> InstallateurLinux::installer(std::span<const std::uint8_t> paquet,
                                            const plateforme::DescriptionMiseAJour&) {
  g_autoptr(GAppInfo) gestionnaire = g_app_info_get_default_for_type(TYPE_PAQUET, FALSE);
  if (!gestionnaire) return Echec{"No application is registered to open the package"};
  GError* erreur = nullptr;
  g_autofree gchar* dossier =
      g_dir_make_tmp((std::string(PREFIXE_DOSSIER) + std::string(GABARIT_DOSSIER)).c_str(), &erreur);
  if (!dossier) return Echec{"Could not create a private temporary folder: " + texte_erreur(erreur)};
  const auto chemin = std::filesystem::path(dossier) / NOM_PAQUET;
  if (const int code = ecrire_prive(chemin, paquet); code != 0)
    return Echec{"Could not write the package " + chemin.string() + ": " + g_strerror(code)};
  return lancer(gestionnaire, chemin);
}

void InstallateurLinux::nettoyer() {
  const Descripteur temporaire(open(g_get_tmp_dir(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!temporaire) return;
  for (const auto& nom : noms(temporaire.fd()).value_or(std::vector<std::string>{}))
    // An empty folder is removed; a folder that was swapped for a link in between is not.
    if (est_nom_de_reste(nom) && vider_reste(temporaire.fd(), nom.c_str()))
      unlinkat(temporaire.fd(), nom.c_str(), AT_REMOVEDIR);
}

}  // namespace ostrel::plateforme_linux
