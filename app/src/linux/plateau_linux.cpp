#include "linux/plateau_linux.h"

#include <functional>
#include <memory>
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
  Noyau(ObjetG<GdkPixbuf> image, const std::vector<plateforme::ElementMenu>& description,
        plateforme::GestionnairesPlateau gestionnaires_plateau)
      : icone(std::move(image)),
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
  std::unique_ptr<ElementSni> sni;
};

Resultat<std::unique_ptr<IconePlateauLinux>> IconePlateauLinux::creer(const std::vector<plateforme::ElementMenu>& menu,
                                                                      plateforme::GestionnairesPlateau gestionnaires) {
  auto image = icone_application();
  if (!image) return image.echec();
  auto noyau = std::make_shared<Noyau>(std::move(image).valeur(), menu, std::move(gestionnaires));
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    // Without a session bus no host can see an item: the fallback is all there is.
    noyau->repli.montrer(true);
  } else {
    Noyau* soi = noyau.get();
    auto sni = ElementSni::creer(bus, pixmaps_sni(soi->icone.get()), CHEMIN_MENU,
                                 RappelsSni{
                                     .sur_icone = [soi](const plateforme::EvenementIcone& e) { soi->sur_icone(e); },
                                     .ouvrir_menu = [soi](int x, int y) { soi->menu.ouvrir(x, y); },
                                     .sur_hote = [soi](bool hote) { soi->repli.montrer(!hote); },
                                 });
    if (!sni) return sni.echec();
    soi->sni = std::move(sni).valeur();
    soi->menu.exporter(CHEMIN_MENU);
  }
  return std::unique_ptr<IconePlateauLinux>(new IconePlateauLinux(std::move(noyau)));
}

IconePlateauLinux::IconePlateauLinux(std::shared_ptr<Noyau> partage)
    : IconePlateauSurUi(std::shared_ptr<plateforme::MenuPlateauNatif>(partage, &partage->menu),
                        [](std::function<void()> travail) {
                          sur_ui(std::move(travail));
                          return true;
                        }),
      noyau_(std::move(partage)) {}

IconePlateauLinux::~IconePlateauLinux() = default;

bool IconePlateauLinux::en_repli() const { return noyau_->repli.visible(); }

GtkMenu* IconePlateauLinux::menu_de_repli() const { return noyau_->menu.menu_gtk(); }

Resultat<std::unique_ptr<plateforme::IconePlateau>> FabriquePlateauLinux::creer(
    const std::vector<plateforme::ElementMenu>& menu, plateforme::GestionnairesPlateau gestionnaires) {
  auto icone = IconePlateauLinux::creer(menu, std::move(gestionnaires));
  if (!icone) return icone.echec();
  return std::move(icone).valeur();
}

}  // namespace ostrel::plateforme_linux
