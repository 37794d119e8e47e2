#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "plateforme/changements_plateau.h"
#include "plateforme/icone_plateau.h"

namespace ostrel::plateforme {

// A tray backend's own menu, changed on the UI thread.
class MenuPlateauNatif {
 public:
  virtual ~MenuPlateauNatif() = default;
  virtual void changer_libelle(std::string_view id, std::string libelle) = 0;
  virtual void changer_actif(std::string_view id, bool actif) = 0;
  virtual void changer_coche(std::string_view id, bool coche) = 0;
};

// Runs `travail` on the UI thread, at once when called from it; false when it could not be handed
// over, the work then dropped.
using PassageUi = std::function<bool(std::function<void()>)>;

// The tray's changes carried to the UI thread, once for every backend: merged per item, then
// applied to the backend's menu in one pass. A hand-over that fails leaves them pending, for the
// hand-over that the next change asks for.
class IconePlateauSurUi : public IconePlateau {
 public:
  void changer_libelle(std::string_view id, std::string libelle) final {
    if (etat_->en_attente.libelle(id, std::move(libelle))) remettre();
  }
  void changer_actif(std::string_view id, bool actif) final {
    if (etat_->en_attente.actif(id, actif)) remettre();
  }
  void changer_coche(std::string_view id, bool coche) final {
    if (etat_->en_attente.coche(id, coche)) remettre();
  }

 protected:
  // `menu` is used on the UI thread only; a pass handed over keeps it alive until it has run.
  IconePlateauSurUi(std::shared_ptr<MenuPlateauNatif> menu, PassageUi passage)
      : etat_(std::make_shared<Etat>(std::move(menu))), passage_(std::move(passage)) {}

 private:
  struct Etat {
    explicit Etat(std::shared_ptr<MenuPlateauNatif> m) : menu(std::move(m)) {}
    std::shared_ptr<MenuPlateauNatif> menu;
    ChangementsPlateau en_attente;
  };

  void remettre() {
    if (!passage_([etat = etat_] { etat->en_attente.appliquer(*etat->menu); })) etat_->en_attente.remise_manquee();
  }

  std::shared_ptr<Etat> etat_;
  PassageUi passage_;
};

}  // namespace ostrel::plateforme
