#include "plateau/plateau.h"

#include <utility>

namespace ostrel {

using plateforme::ElementMenu;

ArticlePlateau::ArticlePlateau(plateforme::IconePlateau& icone, std::string id)
    : icone_(&icone), id_(std::move(id)) {}

void ArticlePlateau::libelle(std::string texte) const { icone_->changer_libelle(id_, std::move(texte)); }

void ArticlePlateau::activer(bool actif) const { icone_->changer_actif(id_, actif); }

void ArticlePlateau::cocher(bool coche) const { icone_->changer_coche(id_, coche); }

Plateau::Plateau(std::unique_ptr<plateforme::IconePlateau> icone_plateau)
    : icone(std::move(icone_plateau)),
      i_passage(*icone, "i-passage"),
      i_trancher(*icone, "i-trancher"),
      i_ia(*icone, "i-ia"),
      i_vm(*icone, "i-vm"),
      i_en_cours(*icone, "i-en-cours"),
      i_message(*icone, "i-message"),
      connexion(*icone, "connexion"),
      passage(*icone, "passage"),
      vm(*icone, "vm"),
      ouverture(*icone, "ouverture"),
      majs_auto(*icone, "majs-auto") {}

std::vector<ElementMenu> menu_plateau(bool ouverture, bool majs_auto) {
  using G = ElementMenu::Genre;
  const auto ligne = [](const char* id, const char* libelle) {
    return ElementMenu{id, G::action, libelle, false, false, true};
  };
  const auto action = [](const char* id, const char* libelle) {
    return ElementMenu{id, G::action, libelle, true, false};
  };
  const auto case_a_cocher = [](const char* id, const char* libelle, bool coche) {
    return ElementMenu{id, G::case_a_cocher, libelle, true, coche};
  };
  const ElementMenu separateur{"", G::separateur, "", true, false};
  return {
      ligne("i-passage", "Lecture de l'état…"),
      ligne("i-trancher", ""),
      ligne("i-ia", "IA : …"),
      ligne("i-vm", "Machine virtuelle : …"),
      ligne("i-en-cours", ""),
      ligne("i-message", ""),
      separateur,
      action("ouvrir", "Ouvrir le tableau de bord"),
      action("navigateur", "Navigateur de la machine virtuelle"),
      action("passage", "Lancer un passage"),
      action("connexion", "Se connecter à Claude…"),
      separateur,
      action("vm", "Démarrer la machine virtuelle"),
      separateur,
      case_a_cocher("ouverture", "Ouvrir à la connexion", ouverture),
      case_a_cocher("majs-auto", "Vérifier les mises à jour chaque jour", majs_auto),
      action("majs", "Rechercher les mises à jour…"),
      separateur,
      action("quitter", "Quitter Ostrel"),
  };
}

std::shared_ptr<Plateau> construire_plateau(plateforme::FabriquePlateau& fabrique,
                                            Superviseur& superviseur, ActionsPlateau actions,
                                            bool ouverture, bool majs_auto) {
  // The menu handler needs the record, which needs the icon: it finds the record through
  // this slot, filled once the icon exists (both on the UI thread).
  auto lien = std::make_shared<std::weak_ptr<Plateau>>();
  auto partagees = std::make_shared<const ActionsPlateau>(std::move(actions));
  plateforme::GestionnairesPlateau gestionnaires{
      .sur_menu =
          [lien, partagees, &superviseur](const std::string& id) {
            if (auto plateau = lien->lock()) sur_menu(*plateau, superviseur, *partagees, id);
          },
      .sur_icone = [partagees](const plateforme::EvenementIcone& evenement) {
        sur_icone(*partagees, evenement);
      }};
  auto plateau = std::make_shared<Plateau>(
      fabrique.creer(menu_plateau(ouverture, majs_auto), std::move(gestionnaires)));
  *lien = plateau;
  return plateau;
}

}  // namespace ostrel
