#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commun/verrouille.h"

namespace ostrel::plateforme {

// The tray's changes made from any thread, kept per item until the UI thread applies them. A back
// end may write tens of thousands of status lines a second: one hand-over per change would queue
// them faster than the UI thread applies them, and the tray and the window would answer later and
// later. Only the last label, enabled state and tick of each item are shown, so only they are kept.
class ChangementsPlateau {
 public:
  // Each returns true when nothing was pending: the caller then hands one `appliquer` to the UI
  // thread, which takes this change and every one made until it runs.
  [[nodiscard]] bool libelle(std::string_view id, std::string texte) {
    return deposer(id, [&](Changement& c) { c.libelle = std::move(texte); });
  }
  [[nodiscard]] bool actif(std::string_view id, bool actif) {
    return deposer(id, [&](Changement& c) { c.actif = actif; });
  }
  [[nodiscard]] bool coche(std::string_view id, bool coche) {
    return deposer(id, [&](Changement& c) { c.coche = coche; });
  }

  // UI thread: applies what is pending to `menu`, the items in the order of their first change.
  template <typename Menu>
  void appliquer(Menu& menu) {
    for (Changement& c : en_attente_.avec([](std::vector<Changement>& v) { return std::exchange(v, {}); })) {
      if (c.libelle) menu.changer_libelle(c.id, std::move(*c.libelle));
      if (c.actif) menu.changer_actif(c.id, *c.actif);
      if (c.coche) menu.changer_coche(c.id, *c.coche);
    }
  }

 private:
  struct Changement {
    std::string id;
    std::optional<std::string> libelle;
    std::optional<bool> actif;
    std::optional<bool> coche;
  };

  template <typename F>
  bool deposer(std::string_view id, F&& modifier) {
    return en_attente_.avec([&](std::vector<Changement>& v) {
      const bool rien_en_attente = v.empty();
      auto c = std::find_if(v.begin(), v.end(), [&](const Changement& e) { return e.id == id; });
      if (c == v.end()) {
        v.emplace_back().id = id;
        c = std::prev(v.end());
      }
      modifier(*c);
      return rien_en_attente;
    });
  }

  Verrouille<std::vector<Changement>> en_attente_;
};

}  // namespace ostrel::plateforme
