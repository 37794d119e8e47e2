#include "plateau/plateau.h"

#include <utility>

namespace ostrel {

using plateforme::ElementMenu;

ArticlePlateau::ArticlePlateau(plateforme::IconePlateau& icone, std::string_view id) : icone_(&icone), id_(id) {}

void ArticlePlateau::libelle(std::string texte) const { icone_->changer_libelle(id_, std::move(texte)); }

void ArticlePlateau::activer(bool actif) const { icone_->changer_actif(id_, actif); }

void ArticlePlateau::cocher(bool coche) const { icone_->changer_coche(id_, coche); }

Plateau::Plateau(std::unique_ptr<plateforme::IconePlateau> icone_plateau)
    : icone(std::move(icone_plateau)),
      i_passage(*icone, id_plateau::I_PASSAGE),
      i_trancher(*icone, id_plateau::I_TRANCHER),
      i_ia(*icone, id_plateau::I_IA),
      i_vm(*icone, id_plateau::I_VM),
      i_en_cours(*icone, id_plateau::I_EN_COURS),
      i_message(*icone, id_plateau::I_MESSAGE),
      connexion(*icone, id_plateau::CONNEXION),
      passage(*icone, id_plateau::PASSAGE),
      vm(*icone, id_plateau::VM),
      ouverture(*icone, id_plateau::OUVERTURE),
      majs_auto(*icone, id_plateau::MAJS_AUTO) {}

std::vector<ElementMenu> menu_plateau(bool ouverture, bool majs_auto) {
  using G = ElementMenu::Genre;
  const auto ligne = [](std::string_view id, const char* libelle) {
    return ElementMenu{std::string(id), G::action, libelle, false, false, true};
  };
  const auto action = [](std::string_view id, const char* libelle) {
    return ElementMenu{std::string(id), G::action, libelle, true, false};
  };
  const auto case_a_cocher = [](std::string_view id, const char* libelle, bool coche) {
    return ElementMenu{std::string(id), G::case_a_cocher, libelle, true, coche};
  };
  const ElementMenu separateur{"", G::separateur, "", true, false};
  return {
      ligne(id_plateau::I_PASSAGE, "Lecture de l'état…"),
      ligne(id_plateau::I_TRANCHER, ""),
      ligne(id_plateau::I_IA, "IA : …"),
      ligne(id_plateau::I_VM, "Machine virtuelle : …"),
      ligne(id_plateau::I_EN_COURS, ""),
      ligne(id_plateau::I_MESSAGE, ""),
      separateur,
      action(id_plateau::OUVRIR, "Ouvrir le tableau de bord"),
      action(id_plateau::NAVIGATEUR, "Navigateur de la machine virtuelle"),
      action(id_plateau::PASSAGE, "Lancer un passage"),
      action(id_plateau::CONNEXION, "Se connecter à Claude…"),
      separateur,
      action(id_plateau::VM, "Démarrer la machine virtuelle"),
      separateur,
      case_a_cocher(id_plateau::OUVERTURE, "Ouvrir à la connexion", ouverture),
      case_a_cocher(id_plateau::MAJS_AUTO, "Vérifier les mises à jour chaque jour", majs_auto),
      action(id_plateau::MAJS, "Rechercher les mises à jour…"),
      separateur,
      action(id_plateau::QUITTER, "Quitter Ostrel"),
  };
}

Resultat<std::shared_ptr<Plateau>> construire_plateau(plateforme::FabriquePlateau& fabrique, Superviseur& superviseur,
                                                      ActionsPlateau actions, bool ouverture, bool majs_auto) {
  // The menu handler needs the record, which needs the icon: it finds the record through
  // this slot, filled once the icon exists (both on the UI thread).
  auto lien = std::make_shared<std::weak_ptr<Plateau>>();
  auto partagees = std::make_shared<const ActionsPlateau>(std::move(actions));
  plateforme::GestionnairesPlateau gestionnaires{
      .sur_menu =
          [lien, partagees, &superviseur](const std::string& id) {
            if (auto plateau = lien->lock()) sur_menu(*plateau, superviseur, *partagees, id);
          },
      .sur_icone = [partagees](const plateforme::EvenementIcone& evenement) { sur_icone(*partagees, evenement); }};
  auto icone = fabrique.creer(menu_plateau(ouverture, majs_auto), std::move(gestionnaires));
  if (!icone) return icone.echec();
  auto plateau = std::make_shared<Plateau>(std::move(icone).valeur());
  *lien = plateau;
  return plateau;
}

}  // namespace ostrel
