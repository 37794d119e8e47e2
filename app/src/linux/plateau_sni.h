#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "commun/resultat.h"
#include "linux/possession_glib.h"
#include "plateforme/icone_plateau.h"

namespace ostrel::plateforme_linux {

struct RappelsSni {
  // Activate (primary), SecondaryActivate (middle) and ContextMenu (secondary), as clicks.
  std::function<void(const plateforme::EvenementIcone&)> sur_icone;
  // ContextMenu: a host that does not read the exported menu asks the item to show it at
  // this point of the screen.
  std::function<void(int x, int y)> ouvrir_menu;
  // Whether a StatusNotifierWatcher accepted the item; first called once the bus has told
  // whether a watcher runs, then again on every change.
  std::function<void(bool)> sur_hote;
};

// A StatusNotifierItem ("org.kde.StatusNotifierItem-<pid>-1" at /StatusNotifierItem) whose
// menu is the dbusmenu object at `chemin_menu`. It registers with every watcher that owns
// "org.kde.StatusNotifierWatcher", now or later. UI thread only.
class ElementSni {
 public:
  // `pixmaps` is the IconPixmap value (a reference is taken). Failure: why the item cannot be
  // exported, ready to show.
  static Resultat<std::unique_ptr<ElementSni>> creer(GDBusConnection* bus, GVariant* pixmaps, const char* chemin_menu,
                                                     RappelsSni rappels);
  ~ElementSni();
  ElementSni(const ElementSni&) = delete;
  ElementSni& operator=(const ElementSni&) = delete;

 private:
  // The bus hands `this` to every callback: the item stays where it was made.
  ElementSni(GDBusConnection* bus, GVariant* pixmaps, const char* chemin_menu, RappelsSni rappels);
  // Owns the bus name and exports the item.
  Resultat<void> exporter();
  void surveiller_observateur();
  void liberer_nom();
  void observateur_apparu();
  void appel_methode(const char* methode, GVariant* parametres);
  GVariant* propriete(const char* nom) const;

  ObjetG<GDBusConnection> bus_;
  VariantG pixmaps_;
  std::string chemin_menu_;
  RappelsSni rappels_;
  std::string nom_bus_;
  unsigned enregistrement_ = 0;
  unsigned surveillance_ = 0;
  ObjetG<GCancellable> annulation_;
};

}  // namespace ostrel::plateforme_linux
