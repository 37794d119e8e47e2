#pragma once

#include <memory>
#include <vector>

#include "commun/resultat.h"
#include "plateforme/plateau_sur_ui.h"

typedef struct _GtkMenu GtkMenu;

namespace ostrel::plateforme_linux {

// The tray on Linux: a StatusNotifierItem with its menu exported through libdbusmenu, and a
// GtkStatusIcon shown in its place while no StatusNotifierWatcher accepts the item.
//
// The item and its menu stay exported on the session bus even while the fallback is shown:
// a watcher that starts later (a panel restarting, a host loaded after login) then gets the
// item at once, and the menu is the same object whichever icon the user sees.
class IconePlateauLinux final : public plateforme::IconePlateauSurUi {
 public:
  // UI thread, GTK initialised. Failure: a ready-to-show reason.
  static Resultat<std::unique_ptr<IconePlateauLinux>> creer(const std::vector<plateforme::ElementMenu>& menu,
                                                            plateforme::GestionnairesPlateau gestionnaires);
  ~IconePlateauLinux() override;

  // UI thread: the GtkStatusIcon stands in for the item now.
  bool en_repli() const;
  // UI thread: the fallback icon's menu, kept in step with the exported one.
  GtkMenu* menu_de_repli() const;

 private:
  struct Noyau;
  explicit IconePlateauLinux(std::shared_ptr<Noyau> partage);

  std::shared_ptr<Noyau> noyau_;
};

class FabriquePlateauLinux final : public plateforme::FabriquePlateau {
 public:
  Resultat<std::unique_ptr<plateforme::IconePlateau>> creer(const std::vector<plateforme::ElementMenu>& menu,
                                                            plateforme::GestionnairesPlateau gestionnaires) override;
};

}  // namespace ostrel::plateforme_linux
