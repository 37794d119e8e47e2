#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "linux/possession_glib.h"
#include "plateforme/icone_plateau.h"
#include "plateforme/plateau_sur_ui.h"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkMenu GtkMenu;

namespace ostrel::plateforme_linux {

// Property of every exported item that carries its portable id (dbusmenu ids are numbers).
inline constexpr const char* PROPRIETE_ID = "x-ostrel-id";

// The tray menu, kept twice in step: exported on the session bus through libdbusmenu (read
// by StatusNotifier hosts) and as a GtkMenu for the GtkStatusIcon fallback. UI thread only.
class MenuPlateau final : public plateforme::MenuPlateauNatif {
 public:
  // `sur_choix` receives the ids of enabled items only: dbusmenu reports clicks on disabled
  // items too, and a GtkCheckMenuItem would tick itself.
  MenuPlateau(const std::vector<plateforme::ElementMenu>& description,
              std::function<void(const std::string&)> sur_choix);
  ~MenuPlateau() override;
  MenuPlateau(const MenuPlateau&) = delete;
  MenuPlateau& operator=(const MenuPlateau&) = delete;

  // Exports the menu on the session bus at `chemin` (once).
  void exporter(const char* chemin);

  void changer_libelle(std::string_view id, std::string libelle) override;
  void changer_actif(std::string_view id, bool actif) override;
  void changer_coche(std::string_view id, bool coche) override;

  GtkMenu* menu_gtk() const;
  // Pops the GTK twin up at a point of the screen.
  void ouvrir(int x, int y);

 private:
  struct Article;
  Article* article(std::string_view id);
  static void choisir(Article& article);
  static void cocher_gtk(Article& article);

  std::function<void(const std::string&)> sur_choix_;
  std::vector<std::unique_ptr<Article>> articles_;
  ObjetG<DbusmenuMenuitem> racine_;
  ObjetG<DbusmenuServer> serveur_;
  ObjetG<GtkWidget> menu_gtk_;
  std::pair<int, int> point_ouverture_;
};

}  // namespace ostrel::plateforme_linux
