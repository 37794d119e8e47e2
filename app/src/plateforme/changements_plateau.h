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
  // Each returns true when no hand-over is under way: the caller then hands one `appliquer` to the
  // UI thread, which takes this change and every one made until it runs.
  [[nodiscard]] bool libelle(std::string_view id, std::string texte) {
    return deposer(id, [&](Changement& c) { c.libelle = std::move(texte); });
  }
  [[nodiscard]] bool actif(std::string_view id, bool actif) {
    return deposer(id, [&](Changement& c) { c.actif = actif; });
  }
  [[nodiscard]] bool coche(std::string_view id, bool coche) {
    return deposer(id, [&](Changement& c) { c.coche = coche; });
  }

  // The hand-over asked for could not be made: what is pending stays, and the next change asks
  // for a hand-over again.
  void remise_manquee() {
    etat_.avec([](Etat& e) { e.remise_prevue = false; });
  }

  // UI thread: applies what is pending to `menu`, the items in the order of their first change.
  template <typename Menu>
  void appliquer(Menu& menu) {
    auto changements = etat_.avec([](Etat& e) {
      e.remise_prevue = false;
      return std::exchange(e.changements, {});
    });
    for (Changement& c : changements) {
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

  struct Etat {
    std::vector<Changement> changements;
    bool remise_prevue = false;
  };

  template <typename F>
  bool deposer(std::string_view id, F&& modifier) {
    return etat_.avec([&](Etat& e) {
      auto c = std::find_if(e.changements.begin(), e.changements.end(),
                            [&](const Changement& existant) { return existant.id == id; });
      if (c == e.changements.end()) {
        e.changements.emplace_back().id = id;
        c = std::prev(e.changements.end());
      }
      modifier(*c);
      return !std::exchange(e.remise_prevue, true);
    });
  }

  Verrouille<Etat> etat_;
};

}  // namespace ostrel::plateforme
