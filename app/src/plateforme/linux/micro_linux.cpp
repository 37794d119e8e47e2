#include "plateforme/linux/micro_linux.h"

#include <glib.h>

#include <vector>


namespace ostrel::plateforme_linux {
namespace {

using namespace plateforme;

// Stands for the device when the audio library could not be loaded: the opening fails at the
// device's configuration, as any other failure of the audio layer.
class PeripheriqueIndisponible final : public PeripheriqueMicro {
 public:
  explicit PeripheriqueIndisponible(std::string raison) : description_(erreur_systeme(raison)) {}
  std::variant<ConfigurationMicro, std::string> configuration() override { return description_; }
  std::variant<std::unique_ptr<FluxMicro>, std::string> construire(const ConfigurationMicro&, RappelsMicro) override {
    return description_;
  }

 private:
  std::string description_;
};

// The first program found, with its arguments.
void lancer_premier(std::initializer_list<std::vector<const char*>> commandes) {
  for (const auto& commande : commandes) {
    gchar* programme = g_find_program_in_path(commande.front());
    if (!programme) continue;
    g_free(programme);
    std::vector<gchar*> arguments;
    for (const char* a : commande) arguments.push_back(const_cast<gchar*>(a));
    arguments.push_back(nullptr);
    // Not awaited: GLib lets the program outlive an intermediate child, reaped at once.
    g_spawn_async(nullptr, arguments.data(), nullptr,
                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                  nullptr, nullptr, nullptr, nullptr);
    return;
  }
}

}  // namespace

std::unique_ptr<PeripheriqueMicro> MicroLinux::peripherique_defaut() {
  auto entree = module_.entree<decltype(ostrel_peripherique_micro)>("ostrel_peripherique_micro");
  if (auto* raison = std::get_if<std::string>(&entree)) return std::make_unique<PeripheriqueIndisponible>(*raison);
  return std::unique_ptr<PeripheriqueMicro>(std::get<0>(entree)());
}

void MicroLinux::ouvrir_reglages(PageReglages page) {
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
