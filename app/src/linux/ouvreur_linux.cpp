#include "linux/ouvreur_linux.h"

#include <gio/gio.h>

#include "linux/ui.h"

namespace ostrel::plateforme_linux {
namespace {

void lancer_gestionnaire(const std::string& adresse) {
  g_app_info_launch_default_for_uri_async(adresse.c_str(), nullptr, nullptr, nullptr, nullptr);
}

std::string uri_fichier(const std::filesystem::path& chemin) {
  g_autofree gchar* uri = g_filename_to_uri(chemin.c_str(), nullptr, nullptr);
  return uri ? uri : "";
}

}  // namespace

void OuvreurLinux::ouvrir_adresse(const std::string& adresse) {
  sur_ui([adresse] { lancer_gestionnaire(adresse); });
}

void OuvreurLinux::reveler_fichier(const std::filesystem::path& fichier) {
  const auto uri = uri_fichier(fichier);
  const auto uri_dossier = uri_fichier(fichier.parent_path());
  if (uri.empty()) return;
  sur_ui([uri, uri_dossier] {
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
      lancer_gestionnaire(uri_dossier);
      return;
    }
    const gchar* uris[] = {uri.c_str(), nullptr};
    // No file manager on the bus: open the folder instead.
    g_dbus_connection_call(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* resultat, gpointer donnees) {
          auto* dossier = static_cast<std::string*>(donnees);
          g_autoptr(GError) erreur = nullptr;
          [[maybe_unused]] g_autoptr(GVariant) reponse =
              g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), resultat, &erreur);
          if (erreur) lancer_gestionnaire(*dossier);
          delete dossier;
        },
        new std::string(uri_dossier));
  });
}

}  // namespace ostrel::plateforme_linux
