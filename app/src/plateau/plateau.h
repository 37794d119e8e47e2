#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plateau/actions.h"
#include "plateforme/plateau.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// A menu item whose label, enabled state or tick changes during the run. Any thread.
class ArticlePlateau {
 public:
  ArticlePlateau(plateforme::IconePlateau& icone, std::string id);
  void libelle(std::string texte) const;
  void activer(bool actif) const;
  void cocher(bool coche) const;

 private:
  plateforme::IconePlateau* icone_;
  std::string id_;
};

// The tray record, shared for the whole run.
struct Plateau {
  explicit Plateau(std::unique_ptr<plateforme::IconePlateau> icone);

  std::unique_ptr<plateforme::IconePlateau> icone;
  ArticlePlateau i_passage;
  ArticlePlateau i_trancher;
  ArticlePlateau i_ia;
  ArticlePlateau i_vm;
  ArticlePlateau i_en_cours;
  ArticlePlateau i_message;
  ArticlePlateau connexion;
  ArticlePlateau passage;
  ArticlePlateau vm;
  ArticlePlateau ouverture;
  ArticlePlateau majs_auto;
  // The last "etat" event reported the virtual machine as "Running".
  Verrouille<bool> vm_demarree{false};
};

// The full menu with its initial labels and states; the two check items start as given.
std::vector<plateforme::ElementMenu> menu_plateau(bool ouverture, bool majs_auto);

// UI thread. Builds the icon and menu with `sur_icone` and `sur_menu` as handlers.
// `superviseur` must outlive the tray. Throws std::runtime_error when the tray cannot be made.
std::shared_ptr<Plateau> construire_plateau(plateforme::FabriquePlateau& fabrique,
                                            Superviseur& superviseur, ActionsPlateau actions,
                                            bool ouverture, bool majs_auto);

}  // namespace ostrel
