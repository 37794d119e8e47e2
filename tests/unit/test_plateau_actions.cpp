#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doublures/plateau.h"
#include "doublures/plateforme.h"
#include "plateau/actions.h"
#include "plateau/libelles.h"

namespace ostrel {
namespace {

using nlohmann::json;
using plateforme::ElementMenu;
using plateforme::EvenementIcone;
using test::BancPlateau;
using Journal = std::vector<std::string>;

ActionsPlateau actions_notees(Journal& journal, plateforme::OuvertureConnexion& ouverture) {
  return {
      .afficher_fenetre = [&journal] { journal.push_back("afficher_fenetre"); },
      .naviguer = [&journal](const std::string& adresse) { journal.push_back("naviguer " + adresse); },
      .arreter = [&journal] { journal.push_back("arreter"); },
      .envoyer = [&journal](const json& ordre) { journal.push_back("envoyer " + ordre.dump()); },
      .rechercher_mises_a_jour = [&journal] { journal.push_back("rechercher_mises_a_jour"); },
      .basculer_automatique =
          [&journal] {
            journal.push_back("basculer_automatique");
            return false;
          },
      .ouverture_connexion = ouverture,
  };
}

struct CasMenu {
  const char* id;
  bool pret;
  const char* ia_id;
  std::uint16_t port;
  Journal attendu;
};

TEST(PlateauMenu, ChaqueActionEtSesConditions) {
  const CasMenu cas[] = {
      {"ouvrir", true, "claude", 8775, {"afficher_fenetre"}},
      {"navigateur", false, "claude", 8775, {"afficher_fenetre"}},
      {"navigateur", true, "claude", 8775, {"afficher_fenetre", "naviguer http://localhost:8775/navigateur"}},
      {"connexion", false, "claude", 8775, {"afficher_fenetre"}},
      {"connexion", true, "claude", 8775, {"afficher_fenetre", "naviguer http://localhost:8775/?connexion=claude"}},
      {"connexion", true, "a b&c/é", 9001, {"afficher_fenetre", "naviguer http://localhost:9001/?connexion=a b&c/é"}},
      {"passage", false, "claude", 8775, {R"(envoyer {"ordre":"passage"})"}},
      {"quitter", true, "claude", 8775, {"arreter"}},
      {"majs", false, "claude", 8775, {"rechercher_mises_a_jour"}},
      // Status lines, unknown ids and near-misses do nothing.
      {"i-passage", true, "claude", 8775, {}},
      {"i-message", true, "claude", 8775, {}},
      {"", true, "claude", 8775, {}},
      {"Ouvrir", true, "claude", 8775, {}},
      {"ouvrir ", true, "claude", 8775, {}},
      {"inconnu", true, "claude", 8775, {}},
  };
  for (const auto& c : cas) {
    BancPlateau banc;
    banc.superviseur.pret = c.pret;
    banc.superviseur.port = c.port;
    banc.superviseur.ia_id.ecrire(c.ia_id);
    Journal journal;
    test::FausseOuverture ouverture;
    sur_menu(*banc.plateau, banc.superviseur, actions_notees(journal, ouverture), c.id);
    EXPECT_EQ(journal, c.attendu) << "\"" << c.id << "\" pret=" << c.pret;
  }
}

TEST(PlateauMenu, OrdreVmSuitLeDernierEtat) {
  BancPlateau banc;
  Journal journal;
  test::FausseOuverture ouverture;
  const auto actions = actions_notees(journal, ouverture);
  const auto vm = [&] { sur_menu(*banc.plateau, banc.superviseur, actions, "vm"); };
  const auto etat = [&](const char* texte) {
    afficher_etat(*banc.plateau, banc.superviseur, lire_etat(json::parse(texte)));
  };

  vm();
  etat(R"({"evenement":"etat","mode":"distant","vm":{"statut":"Running"}})");
  vm();
  etat(R"({"evenement":"etat","mode":"distant","vm":{"statut":"Stopped"}})");
  vm();
  EXPECT_EQ(journal, (Journal{R"(envoyer {"ordre":"vm_demarrer"})", R"(envoyer {"ordre":"vm_arreter"})",
                              R"(envoyer {"ordre":"vm_demarrer"})"}));
}

TEST(PlateauMenu, MajsAutoCocheLaNouvelleValeur) {
  BancPlateau banc;
  Journal journal;
  test::FausseOuverture ouverture;
  auto actions = actions_notees(journal, ouverture);
  bool preference = true;
  actions.basculer_automatique = [&preference] { return preference = !preference; };
  const auto coche = [&] { return banc.icone->elements.at("majs-auto").coche; };

  sur_menu(*banc.plateau, banc.superviseur, actions, "majs-auto");
  EXPECT_FALSE(coche());
  sur_menu(*banc.plateau, banc.superviseur, actions, "majs-auto");
  EXPECT_TRUE(coche());
}

struct CasOuverture {
  const char* nom;
  bool inscrite;
  bool lecture_impossible;
  Resultat<void> changement;
  bool inscrite_apres;
  bool coche_apres;
  const char* message;
};

TEST(PlateauMenu, OuvertureBasculeEtCocheCeQuiEst) {
  const CasOuverture cas[] = {
      {"ajoute", false, false, {}, true, true, ""},
      {"retire", true, false, {}, false, false, ""},
      // An unreadable state counts as not registered: the registration is added, and the
      // tick, which cannot be read either, is off.
      {"illisible", false, true, {}, true, false, ""},
      {"ajout refusé", false, false, Echec{"dossier en lecture seule"}, false, false,
       "Ouverture à la connexion impossible : dossier en lecture seule"},
      {"retrait refusé", true, false, Echec{"fichier verrouillé"}, true, true,
       "Ouverture à la connexion impossible : fichier verrouillé"},
  };
  for (const auto& c : cas) {
    BancPlateau banc;
    banc.icone->changer_coche("ouverture", c.inscrite);
    Journal journal;
    test::FausseOuverture ouverture;
    ouverture.inscrite = c.inscrite;
    ouverture.lecture_impossible = c.lecture_impossible;
    ouverture.changement = c.changement;
    sur_menu(*banc.plateau, banc.superviseur, actions_notees(journal, ouverture), "ouverture");
    EXPECT_EQ(ouverture.inscrite, c.inscrite_apres) << c.nom;
    EXPECT_EQ(banc.icone->elements.at("ouverture").coche, c.coche_apres) << c.nom;
    EXPECT_EQ(banc.libelle("i-message"), c.message) << c.nom;
    EXPECT_TRUE(journal.empty()) << c.nom;
  }
}

TEST(PlateauIcone, SeulUnClicPrincipalRelacheAfficheLaFenetre) {
  using G = EvenementIcone::Genre;
  using B = EvenementIcone::Bouton;
  using S = EvenementIcone::EtatBouton;
  const std::pair<EvenementIcone, bool> cas[] = {
      {{G::clic, B::principal, S::relache}, true},         {{G::clic, B::principal, S::enfonce}, false},
      {{G::clic, B::secondaire, S::relache}, false},       {{G::clic, B::milieu, S::relache}, false},
      {{G::double_clic, B::principal, S::relache}, false}, {{G::double_clic, B::principal, S::enfonce}, false},
      {{G::entree, B::aucun, S::relache}, false},          {{G::deplacement, B::principal, S::relache}, false},
      {{G::sortie, B::aucun, S::relache}, false},
  };
  for (const auto& [evenement, affiche] : cas) {
    Journal journal;
    test::FausseOuverture ouverture;
    sur_icone(actions_notees(journal, ouverture), evenement);
    EXPECT_EQ(journal, affiche ? Journal{"afficher_fenetre"} : Journal{})
        << static_cast<int>(evenement.genre) << "/" << static_cast<int>(evenement.bouton) << "/"
        << static_cast<int>(evenement.etat);
  }
}

TEST(PlateauMenu, MenuCompletDansLOrdre) {
  using G = ElementMenu::Genre;
  struct Ligne {
    const char* id;
    G genre;
    const char* libelle;
    bool actif;
  };
  const Ligne attendu[] = {
      {"i-passage", G::action, "Lecture de l'état…", false},
      {"i-trancher", G::action, "", false},
      {"i-ia", G::action, "IA : …", false},
      {"i-vm", G::action, "Machine virtuelle : …", false},
      {"i-en-cours", G::action, "", false},
      {"i-message", G::action, "", false},
      {"", G::separateur, "", true},
      {"ouvrir", G::action, "Ouvrir le tableau de bord", true},
      {"navigateur", G::action, "Navigateur de la machine virtuelle", true},
      {"passage", G::action, "Lancer un passage", true},
      {"connexion", G::action, "Se connecter à Claude…", true},
      {"", G::separateur, "", true},
      {"vm", G::action, "Démarrer la machine virtuelle", true},
      {"", G::separateur, "", true},
      {"ouverture", G::case_a_cocher, "Ouvrir à la connexion", true},
      {"majs-auto", G::case_a_cocher, "Vérifier les mises à jour chaque jour", true},
      {"majs", G::action, "Rechercher les mises à jour…", true},
      {"", G::separateur, "", true},
      {"quitter", G::action, "Quitter Ostrel", true},
  };
  const auto menu = menu_plateau(false, false);
  ASSERT_EQ(menu.size(), std::size(attendu));
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].id, attendu[i].id) << i;
    EXPECT_EQ(menu[i].genre, attendu[i].genre) << i;
    EXPECT_EQ(menu[i].libelle, attendu[i].libelle) << i;
    EXPECT_EQ(menu[i].actif, attendu[i].actif) << i;
    EXPECT_FALSE(menu[i].coche) << i;
    EXPECT_EQ(menu[i].masque_si_vide, i < 6) << i;  // the six status lines
  }
  for (const auto& [ouverture, majs_auto] : {std::pair{true, false}, std::pair{false, true}}) {
    const auto coches = menu_plateau(ouverture, majs_auto);
    EXPECT_EQ(coches[14].coche, ouverture);
    EXPECT_EQ(coches[15].coche, majs_auto);
  }
}

// Keeps what the tray was built with, as the platform would.
class FabriqueNotee : public plateforme::FabriquePlateau {
 public:
  Resultat<std::unique_ptr<plateforme::IconePlateau>> creer(const std::vector<ElementMenu>& menu,
                                                            plateforme::GestionnairesPlateau g) override {
    gestionnaires = std::move(g);
    auto icone = std::make_unique<test::IconeEnregistree>(menu);
    elements = &icone->elements;
    return icone;
  }
  plateforme::GestionnairesPlateau gestionnaires;
  const std::map<std::string, ElementMenu, std::less<>>* elements = nullptr;
};

TEST(PlateauConstruction, GestionnairesBranchesSurLeRecord) {
  FabriqueNotee fabrique;
  Superviseur superviseur;
  superviseur.port = 8775;
  Journal journal;
  test::FausseOuverture ouverture;
  auto plateau = construire_plateau(fabrique, superviseur, actions_notees(journal, ouverture), true, false).valeur();
  EXPECT_TRUE(fabrique.elements->at("ouverture").coche);
  EXPECT_FALSE(fabrique.elements->at("majs-auto").coche);

  plateau->vm_demarree.ecrire(true);
  fabrique.gestionnaires.sur_menu("vm");
  fabrique.gestionnaires.sur_icone(
      {EvenementIcone::Genre::clic, EvenementIcone::Bouton::principal, EvenementIcone::EtatBouton::relache});
  fabrique.gestionnaires.sur_menu("i-vm");
  EXPECT_EQ(journal, (Journal{R"(envoyer {"ordre":"vm_arreter"})", "afficher_fenetre"}));

  maj_message(*plateau, "bonjour");
  EXPECT_EQ(fabrique.elements->at("i-message").libelle, "bonjour");
}

}  // namespace
}  // namespace ostrel
