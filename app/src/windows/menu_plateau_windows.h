#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commun/resultat.h"
#include "plateforme/icone_plateau.h"
#include "plateforme/plateau_sur_ui.h"
#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

// The tray menu as a popup menu: status lines grayed, check items with their tick, separators.
// Each entry's command is its place in the description plus one. UI thread only.
class MenuPlateau final : public plateforme::MenuPlateauNatif {
 public:
  // Failure: a ready-to-show reason.
  static Resultat<MenuPlateau> creer(const std::vector<plateforme::ElementMenu>& description);

  HMENU menu() const { return menu_.get(); }
  // The id of the enabled item this command chooses; nothing for a disabled item, a separator
  // or an unknown command (a WM_COMMAND can come from anyone).
  std::optional<std::string> choix(UINT commande) const;

  void changer_libelle(std::string_view id, std::string libelle) override;
  void changer_actif(std::string_view id, bool actif) override;
  void changer_coche(std::string_view id, bool coche) override;

 private:
  explicit MenuPlateau(PoigneeMenu menu) : menu_(std::move(menu)) {}

  struct Article {
    plateforme::ElementMenu element;
    UINT commande;
    bool present() const;
  };
  Article* article(std::string_view id);
  // Puts the article in the menu at its place among those present.
  bool inserer(const Article& article);

  std::vector<Article> articles_;
  PoigneeMenu menu_;
};

}  // namespace ostrel::plateforme_windows
