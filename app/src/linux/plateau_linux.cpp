#include "linux/plateau_linux.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gio/gio.h>
#include <gtk/gtk.h>  // IWYU pragma: keep (g_autoptr(GdkPixbuf)'s cleanup)

#include "linux/plateau_icone.h"
#include "linux/plateau_menu.h"
#include "linux/plateau_repli.h"
#include "linux/plateau_sni.h"
#include "linux/possession_glib.h"
#include "linux/ui.h"

namespace ostrel::plateforme_linux {

namespace {

constexpr const char* CHEMIN_MENU = "/MenuBar";

}  // namespace

struct IconePlateauLinux::Noyau {
  Noyau(const std::vector<plateforme::ElementMenu>& description, plateforme::GestionnairesPlateau gestionnaires_plateau)
      : icone(icone_application()),
        gestionnaires(std::move(gestionnaires_plateau)),
        menu(description,
             [this](const std::string& id) {
               if (gestionnaires.sur_menu) gestionnaires.sur_menu(id);
             }),
        repli(icone.get(), menu.menu_gtk(),
              [this](const plateforme::EvenementIcone& evenement) { sur_icone(evenement); }) {}

  void sur_icone(const plateforme::EvenementIcone& evenement) const {
    if (gestionnaires.sur_icone) gestionnaires.sur_icone(evenement);
  }

  ObjetG<GdkPixbuf> icone;
  plateforme::GestionnairesPlateau gestionnaires;
  MenuPlateau menu;
  IconeRepli repli;
  std::optional<ElementSni> sni;
};

IconePlateauLinux::IconePlateauLinux(const std::vector<plateforme::ElementMenu>& menu,
                                     plateforme::GestionnairesPlateau gestionnaires)
    : IconePlateauLinux(std::make_shared<Noyau>(menu, std::move(gestionnaires))) {}

IconePlateauLinux::IconePlateauLinux(std::shared_ptr<Noyau> partage)
    : IconePlateauSurUi(std::shared_ptr<plateforme::MenuPlateauNatif>(partage, &partage->menu),
                        [](std::function<void()> travail) {
                          sur_ui(std::move(travail));
                          return true;
                        }),
      noyau_(std::move(partage)) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    // Without a session bus no host can see an item: the fallback is all there is.
    noyau_->repli.montrer(true);
    return;
  }
  Noyau* noyau = noyau_.get();
  noyau->sni.emplace(bus, pixmaps_sni(noyau->icone.get()), CHEMIN_MENU,
                     RappelsSni{
                         .sur_icone = [noyau](const plateforme::EvenementIcone& e) { noyau->sur_icone(e); },
                         .ouvrir_menu = [noyau](int x, int y) { noyau->menu.ouvrir(x, y); },
                         .sur_hote = [noyau](bool hote) { noyau->repli.montrer(!hote); },
                     });
  noyau->menu.exporter(CHEMIN_MENU);
}

IconePlateauLinux::~IconePlateauLinux() = default;

bool IconePlateauLinux::en_repli() const { return noyau_->repli.visible(); }

GtkMenu* IconePlateauLinux::menu_de_repli() const { return noyau_->menu.menu_gtk(); }

std::unique_ptr<plateforme::IconePlateau> FabriquePlateauLinux::creer(const std::vector<plateforme::ElementMenu>& menu,
                                                                      plateforme::GestionnairesPlateau gestionnaires) {
  return std::make_unique<IconePlateauLinux>(menu, std::move(gestionnaires));
}

}  // namespace ostrel::plateforme_linux
