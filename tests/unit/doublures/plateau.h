#pragma once

// A tray double that keeps the menu as the tray would show it after each change.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plateau/plateau.h"
#include "plateforme/icone_plateau.h"

namespace ostrel::test {

class IconeEnregistree : public plateforme::IconePlateau {
 public:
  explicit IconeEnregistree(const std::vector<plateforme::ElementMenu>& menu) {
    for (const auto& element : menu)
      if (!element.id.empty()) elements[element.id] = element;
  }
  void changer_libelle(std::string_view id, std::string libelle) override { element(id).libelle = std::move(libelle); }
  void changer_actif(std::string_view id, bool actif) override { element(id).actif = actif; }
  void changer_coche(std::string_view id, bool coche) override { element(id).coche = coche; }

  std::map<std::string, plateforme::ElementMenu, std::less<>> elements;

 private:
  plateforme::ElementMenu& element(std::string_view id) {
    auto it = elements.find(id);
    if (it == elements.end()) throw std::logic_error("unknown tray item " + std::string(id));
    return it->second;
  }
};

// A tray record over the double, with the initial menu.
struct BancPlateau {
  BancPlateau() {
    auto double_ = std::make_unique<IconeEnregistree>(menu_plateau(false, false));
    icone = double_.get();
    plateau = std::make_unique<Plateau>(std::move(double_));
  }
  const std::string& libelle(const std::string& id) const { return icone->elements.at(id).libelle; }
  bool actif(const std::string& id) const { return icone->elements.at(id).actif; }

  Superviseur superviseur;
  IconeEnregistree* icone = nullptr;
  std::unique_ptr<Plateau> plateau;
};

}  // namespace ostrel::test
