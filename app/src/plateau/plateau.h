#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "plateau/actions.h"
#include "plateforme/icone_plateau.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// The ids of the menu's items, as the menu events carry them.
namespace id_plateau {
inline constexpr std::string_view I_PASSAGE = "i-passage";
inline constexpr std::string_view I_TRANCHER = "i-trancher";
inline constexpr std::string_view I_IA = "i-ia";
inline constexpr std::string_view I_VM = "i-vm";
inline constexpr std::string_view I_EN_COURS = "i-en-cours";
inline constexpr std::string_view I_MESSAGE = "i-message";
inline constexpr std::string_view OUVRIR = "ouvrir";
inline constexpr std::string_view NAVIGATEUR = "navigateur";
inline constexpr std::string_view PASSAGE = "passage";
inline constexpr std::string_view CONNEXION = "connexion";
inline constexpr std::string_view VM = "vm";
inline constexpr std::string_view OUVERTURE = "ouverture";
inline constexpr std::string_view MAJS_AUTO = "majs-auto";
inline constexpr std::string_view MAJS = "majs";
inline constexpr std::string_view QUITTER = "quitter";
}  // namespace id_plateau

// A menu item whose label, enabled state or tick changes during the run. Any thread.
class ArticlePlateau {
 public:
  ArticlePlateau(plateforme::IconePlateau& icone, std::string_view id);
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
// `superviseur` must outlive the tray. Failure: the platform's reason.
Resultat<std::shared_ptr<Plateau>> construire_plateau(plateforme::FabriquePlateau& fabrique, Superviseur& superviseur,
                                                      ActionsPlateau actions, bool ouverture, bool majs_auto);

}  // namespace ostrel
