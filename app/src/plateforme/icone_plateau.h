#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"

namespace ostrel::plateforme {

// One entry of the tray menu, described portably.
struct ElementMenu {
  enum class Genre { action, case_a_cocher, separateur };
  std::string id;  // carried by menu events; empty for separators
  Genre genre = Genre::action;
  std::string libelle;
  bool actif = true;
  bool coche = false;  // check items only
  // Status lines: left out of the menu while their label is empty (an empty row looks broken).
  bool masque_si_vide = false;
};

// What happened on the tray icon itself.
struct EvenementIcone {
  enum class Genre { clic, double_clic, entree, deplacement, sortie };
  enum class Bouton { aucun, principal, secondaire, milieu };
  enum class EtatBouton { enfonce, relache };
  Genre genre = Genre::clic;
  Bouton bouton = Bouton::aucun;
  EtatBouton etat = EtatBouton::relache;
};

// Both run on the UI thread.
struct GestionnairesPlateau {
  // An enabled item was chosen; disabled items and separators never reach it.
  std::function<void(const std::string& id)> sur_menu;
  std::function<void(const EvenementIcone&)> sur_icone;
};

// The tray icon and its menu. Changes may be made from any thread: the facility carries
// them to the UI thread, where a burst of changes lands in one pass, the last of each item's
// label, enabled state and tick. They are fire-and-forget; an unknown id or a failure is ignored.
class IconePlateau {
 public:
  virtual ~IconePlateau() = default;
  virtual void changer_libelle(std::string_view id, std::string libelle) = 0;
  virtual void changer_actif(std::string_view id, bool actif) = 0;
  virtual void changer_coche(std::string_view id, bool coche) = 0;
};

class FabriquePlateau {
 public:
  virtual ~FabriquePlateau() = default;
  // UI thread. The icon is the application's own; the menu opens on the secondary button
  // only. Failure: a ready-to-show reason when either cannot be made.
  virtual Resultat<std::unique_ptr<IconePlateau>> creer(const std::vector<ElementMenu>& menu,
                                                        GestionnairesPlateau gestionnaires) = 0;
};

}  // namespace ostrel::plateforme
