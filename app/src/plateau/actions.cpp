#include "plateau/actions.h"

#include <utility>

#include "navigation/navigation.h"
#include "plateau/libelles.h"
#include "plateau/plateau.h"

namespace ostrel {

namespace {

using Action = void (*)(Plateau&, Superviseur&, const ActionsPlateau&);

void ordre(const ActionsPlateau& actions, const char* nom) { actions.envoyer({{"ordre", nom}}); }

// Brings the window forward, then opens the dashboard page only once the back end is ready:
// before that the shell page (waiting or error screen) stays in place.
template <typename Page>
void ouvrir_page(Superviseur& superviseur, const ActionsPlateau& actions, Page page) {
  actions.afficher_fenetre();
  if (superviseur.pret.load()) actions.naviguer(adresse_tableau(superviseur.port) + page());
}

// Removes the registration when there is one, else adds it; the tick then shows what the
// facility says, whatever became of the change.
void basculer_ouverture(Plateau& plateau, plateforme::OuvertureConnexion& ouverture) {
  const auto change = ouverture_inscrite(ouverture) ? ouverture.desinscrire() : ouverture.inscrire();
  if (!change) maj_message(plateau, "Ouverture à la connexion impossible : " + change.texte());
  plateau.ouverture.cocher(ouverture_inscrite(ouverture));
}

// Ids compared exactly.
constexpr std::pair<std::string_view, Action> ACTIONS[] = {
    {id_plateau::OUVRIR, [](Plateau&, Superviseur&, const ActionsPlateau& a) { a.afficher_fenetre(); }},
    {id_plateau::NAVIGATEUR,
     [](Plateau&, Superviseur& s, const ActionsPlateau& a) { ouvrir_page(s, a, [] { return "navigateur"; }); }},
    {id_plateau::PASSAGE, [](Plateau&, Superviseur&, const ActionsPlateau& a) { ordre(a, "passage"); }},
    {id_plateau::CONNEXION,
     [](Plateau&, Superviseur& s, const ActionsPlateau& a) {
       // The identifier goes into the address unchanged, without any encoding.
       ouvrir_page(s, a, [&s] { return "?connexion=" + s.ia_id.lire(); });
     }},
    {id_plateau::VM, [](Plateau& p, Superviseur&,
                        const ActionsPlateau& a) { ordre(a, p.vm_demarree.lire() ? "vm_arreter" : "vm_demarrer"); }},
    {id_plateau::OUVERTURE,
     [](Plateau& p, Superviseur&, const ActionsPlateau& a) { basculer_ouverture(p, a.ouverture_connexion); }},
    {id_plateau::MAJS_AUTO,
     [](Plateau& p, Superviseur&, const ActionsPlateau& a) { p.majs_auto.cocher(a.basculer_automatique()); }},
    {id_plateau::MAJS, [](Plateau&, Superviseur&, const ActionsPlateau& a) { a.rechercher_mises_a_jour(); }},
    {id_plateau::QUITTER, [](Plateau&, Superviseur&, const ActionsPlateau& a) { a.arreter(); }},
};

}  // namespace

bool ouverture_inscrite(const plateforme::OuvertureConnexion& ouverture) {
  const auto inscrite = ouverture.est_inscrite();
  return inscrite && inscrite.valeur();
}

void sur_icone(const ActionsPlateau& actions, const plateforme::EvenementIcone& evenement) {
  using E = plateforme::EvenementIcone;
  if (evenement.genre == E::Genre::clic && evenement.bouton == E::Bouton::principal &&
      evenement.etat == E::EtatBouton::relache)
    actions.afficher_fenetre();
}

void sur_menu(Plateau& plateau, Superviseur& superviseur, const ActionsPlateau& actions, std::string_view id) {
  for (const auto& [nom, action] : ACTIONS)
    if (nom == id) return action(plateau, superviseur, actions);
}

}  // namespace ostrel
