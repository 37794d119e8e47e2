#pragma once

#include <functional>

#include "linux/possession_glib.h"
#include "plateforme/icone_plateau.h"

typedef struct _GdkPixbuf GdkPixbuf;
typedef struct _GtkMenu GtkMenu;
typedef struct _GtkStatusIcon GtkStatusIcon;

namespace ostrel::plateforme_linux {

// The XEmbed tray icon used where no StatusNotifierWatcher runs: `menu` pops up on the
// secondary button; button presses and releases go to `sur_icone`. Created hidden. UI thread.
class IconeRepli {
 public:
  IconeRepli(GdkPixbuf* icone, GtkMenu* menu, std::function<void(const plateforme::EvenementIcone&)> sur_icone);
  ~IconeRepli();
  IconeRepli(const IconeRepli&) = delete;
  IconeRepli& operator=(const IconeRepli&) = delete;

  void montrer(bool visible);
  bool visible() const;

 private:
  ObjetG<GtkStatusIcon> icone_;
  ObjetG<GtkMenu> menu_;
  std::function<void(const plateforme::EvenementIcone&)> sur_icone_;
};

}  // namespace ostrel::plateforme_linux
