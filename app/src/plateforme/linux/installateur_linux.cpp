#include "plateforme/linux/installateur_linux.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "majs/minisign.h"

namespace ostrel::plateforme_linux {
namespace {

constexpr std::array<std::string_view, 2> CLES_PLATEFORME{"linux-x86_64-deb", "linux-x86_64"};
constexpr const char* TYPE_PAQUET = "application/vnd.debian.binary-package";
constexpr const char* NOM_PAQUET = "ostrel.deb";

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

// Starts the handler with the file; nothing, or why it could not be started.
std::optional<std::string> lancer(GAppInfo* gestionnaire, const std::filesystem::path& paquet) {
  GFile* fichier = g_file_new_for_path(paquet.c_str());
  GList fichiers{fichier, nullptr, nullptr};
  GError* erreur = nullptr;
  const bool lance = g_app_info_launch(gestionnaire, &fichiers, nullptr, &erreur);
  g_object_unref(fichier);
  if (!lance) return "Could not start the package installer: " + texte_erreur(erreur);
  // A D-Bus activated handler is reached by a message GIO only queued: send it before the
  // caller ends the process.
  if (G_IS_DESKTOP_APP_INFO(gestionnaire) &&
      g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(gestionnaire), "DBusActivatable")) {
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
  }
  return std::nullopt;
}

}  // namespace

InstallateurLinux::InstallateurLinux(std::string cle_publique) : cle_publique_(std::move(cle_publique)) {}

std::span<const std::string_view> InstallateurLinux::cles_plateforme() const { return CLES_PLATEFORME; }

std::optional<std::string> InstallateurLinux::verifier(std::span<const std::uint8_t> paquet,
                                                       const std::string& signature) {
  return verifier_minisign(paquet, signature, cle_publique_);
}

std::optional<std::string> InstallateurLinux::installer(std::span<const std::uint8_t> paquet,
                                                        const plateforme::DescriptionMiseAJour&) {
  GAppInfo* gestionnaire = g_app_info_get_default_for_type(TYPE_PAQUET, FALSE);
  if (!gestionnaire) return "No application is registered to open the package";
  GError* erreur = nullptr;
  gchar* dossier = g_dir_make_tmp("ostrel-XXXXXX", &erreur);
  std::optional<std::string> echec;
  if (!dossier) {
    echec = "Could not create a private temporary folder: " + texte_erreur(erreur);
  } else {
    const auto chemin = std::filesystem::path(dossier) / NOM_PAQUET;
    g_free(dossier);
    if (const int code = ecrire_prive(chemin, paquet); code != 0)
      echec = "Could not write the package " + chemin.string() + ": " + g_strerror(code);
    else
      echec = lancer(gestionnaire, chemin);
  }
  g_object_unref(gestionnaire);
  return echec;
}

}  // namespace ostrel::plateforme_linux
