#include "linux/micro_linux.h"

#include <glib.h>

#include <vector>

namespace ostrel::plateforme_linux {
namespace {

using namespace plateforme;

// Stands for the device when the audio library could not be loaded: the opening fails at the
// device's configuration, as any other failure of the audio layer.
class PeripheriqueIndisponible final : public PeripheriqueMicro {
 public:
  explicit PeripheriqueIndisponible(const std::string& raison) : echec_{erreur_systeme(raison)} {}
  Resultat<ConfigurationMicro> configuration() override { return echec_; }
  Resultat<std::unique_ptr<FluxMicro>> construire(const ConfigurationMicro&, RappelsMicro) override { return echec_; }

 private:
  Echec echec_;
};

// The first program found, with its arguments.
void lancer_premier(std::initializer_list<std::vector<const char*>> commandes) {
  for (const auto& commande : commandes) {
    g_autofree gchar* programme = g_find_program_in_path(commande.front());
    if (!programme) continue;
    std::vector<gchar*> arguments;
    for (const char* a : commande) arguments.push_back(const_cast<gchar*>(a));
    arguments.push_back(nullptr);
    // Not awaited: GLib lets the program outlive an intermediate child, reaped at once.
    g_spawn_async(nullptr, arguments.data(), nullptr,
                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                  nullptr, nullptr, nullptr);
    return;
  }
}

}  // namespace

std::unique_ptr<PeripheriqueMicro> MicroLinux::peripherique_defaut() {
  auto entree = module_.entree<decltype(ostrel_peripherique_micro)>("ostrel_peripherique_micro");
  if (!entree) return std::make_unique<PeripheriqueIndisponible>(entree.texte());
  return std::unique_ptr<PeripheriqueMicro>(entree.valeur()());
}

void MicroLinux::ouvrir_page_reglages(PageReglages page) {
  if (page == PageReglages::son) {
    lancer_premier({{"gnome-control-center", "sound"},
                    {"systemsettings", "kcm_pulseaudio"},
                    {"systemsettings5", "kcm_pulseaudio"},
                    {"pavucontrol"}});
  } else {
    // Only GNOME has a page of the microphone's privacy.
    lancer_premier({{"gnome-control-center", "microphone"}});
  }
}

}  // namespace ostrel::plateforme_linux
