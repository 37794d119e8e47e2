#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "commun/membres.h"
#include "doublures/plateau.h"
#include "plateau/libelles.h"

namespace ostrel {
namespace {

using nlohmann::json;
using test::BancPlateau;

void etat(BancPlateau& banc, const char* evenement) {
  afficher_etat(*banc.plateau, banc.superviseur, lire_etat(lire_evenement(evenement)));
}

struct CasLignes {
  const char* evenement;
  std::map<std::string, std::string> libelles;
};

void verifier(const BancPlateau& banc, const CasLignes& cas) {
  for (const auto& [id, libelle] : cas.libelles)
    EXPECT_EQ(banc.libelle(id), libelle) << id << " after " << cas.evenement;
}

TEST(PlateauEtat, AnnoncesATrancher) {
  const CasLignes cas[] = {
      {R"({"evenement":"etat","a_trancher":0})", {{"i-trancher", "Rien à trancher"}}},
      {R"({"evenement":"etat","a_trancher":1})", {{"i-trancher", "1 annonce(s) à trancher"}}},
      {R"({"evenement":"etat","a_trancher":12})", {{"i-trancher", "12 annonce(s) à trancher"}}},
      {R"({"evenement":"etat","a_trancher":18446744073709551615})",
       {{"i-trancher", "18446744073709551615 annonce(s) à trancher"}}},
      {R"({"evenement":"etat","a_trancher":12345678901234567890123})",
       {{"i-trancher", "12345678901234567890123 annonce(s) à trancher"}}},
      {R"({"evenement":"etat","a_trancher":-2})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat","a_trancher":-12345678901234567890123})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat","a_trancher":12345678901234567890123.0})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat","a_trancher":2.5})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat","a_trancher":3.0})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat","a_trancher":1e1})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat","a_trancher":"3"})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat","a_trancher":true})", {{"i-trancher", ""}}},
      {R"({"evenement":"etat"})", {{"i-trancher", ""}}},
  };
  for (const auto& c : cas) {
    BancPlateau banc;
    banc.icone->changer_libelle("i-trancher", "ancien");  // the label is set in every case
    etat(banc, c.evenement);
    verifier(banc, c);
  }
}

TEST(PlateauEtat, AssistantEtConnexion) {
  const CasLignes cas[] = {
      {R"({"evenement":"etat","claude":{"nom":"Claude","connecte":true}})",
       {{"i-ia", "Claude : connecté"}, {"connexion", "Se reconnecter à Claude…"}}},
      {R"({"evenement":"etat"})", {{"i-ia", "Claude : pas connecté"}, {"connexion", "Se connecter à Claude…"}}},
      {R"({"evenement":"etat","claude":{"nom":"Mistral","connecte":"true"}})",
       {{"i-ia", "Mistral : pas connecté"}, {"connexion", "Se connecter à Mistral…"}}},
      {R"({"evenement":"etat","claude":{"nom":"","connecte":true}})",
       {{"i-ia", " : connecté"}, {"connexion", "Se reconnecter à …"}}},
      {R"({"evenement":"etat","claude":{"nom":7,"connecte":1}})",
       {{"i-ia", "Claude : pas connecté"}, {"connexion", "Se connecter à Claude…"}}},
      {R"({"evenement":"etat","claude":"Claude"})",
       {{"i-ia", "Claude : pas connecté"}, {"connexion", "Se connecter à Claude…"}}},
      {R"({"evenement":"etat","claude":{"nom":" <b>Ana</b> "}})", {{"i-ia", " <b>Ana</b>  : pas connecté"}}},
  };
  for (const auto& c : cas) {
    BancPlateau banc;
    etat(banc, c.evenement);
    verifier(banc, c);
  }
}

struct CasVm {
  const char* evenement;
  bool tache_en_cours;
  const char* ligne;
  const char* action;
  bool actif;
  bool demarree;
};

TEST(PlateauEtat, MachineVirtuelle) {
  const char* demarrer = "Démarrer la machine virtuelle";
  const char* arreter = "Arrêter la machine virtuelle";
  const CasVm cas[] = {
      {R"({"evenement":"etat","mode":"local","vm":{"statut":"Running"}})", false, "", arreter, false, true},
      {R"({"evenement":"etat","mode":"local"})", false, "", demarrer, false, false},
      {R"({"evenement":"etat","vm":{"statut":"Running"}})", false, "", arreter, false, true},
      {R"({"evenement":"etat","mode":"Distant"})", false, "", demarrer, false, false},
      {R"({"evenement":"etat","mode":"distant"})", false, "Machine virtuelle : pas encore créée", demarrer, true,
       false},
      {R"({"evenement":"etat","mode":"distant","vm":null})", false, "Machine virtuelle : pas encore créée", demarrer,
       true, false},
      {R"({"evenement":"etat","mode":"distant","vm":{"statut":"Running"}})", false, "Machine virtuelle : démarrée",
       arreter, true, true},
      {R"({"evenement":"etat","mode":"distant","vm":{"statut":"Stopped"}})", false, "Machine virtuelle : arrêtée",
       demarrer, true, false},
      {R"({"evenement":"etat","mode":"distant","vm":{"statut":"absente"}})", false,
       "Machine virtuelle : pas encore créée", demarrer, true, false},
      {R"({"evenement":"etat","mode":"distant","vm":{}})", false, "Machine virtuelle : pas encore créée", demarrer,
       true, false},
      {R"({"evenement":"etat","mode":"distant","vm":{"statut":4}})", false, "Machine virtuelle : pas encore créée",
       demarrer, true, false},
      {R"({"evenement":"etat","mode":"distant","vm":{"statut":" En pause (2) "}})", false,
       "Machine virtuelle :  En pause (2) ", demarrer, true, false},
      {R"({"evenement":"etat","mode":"distant","vm":{"statut":"running"}})", false, "Machine virtuelle : running",
       demarrer, true, false},
      {R"({"evenement":"etat","mode":"distant","vm":{"statut":"Running"}})", true, "Machine virtuelle : démarrée",
       arreter, false, true},
      {R"({"evenement":"etat","mode":"distant"})", true, "Machine virtuelle : pas encore créée", demarrer, false,
       false},
  };
  for (const auto& c : cas) {
    BancPlateau banc;
    if (c.tache_en_cours) banc.superviseur.en_cours.ecrire("Recherche");
    etat(banc, c.evenement);
    EXPECT_EQ(banc.libelle("i-vm"), c.ligne) << c.evenement;
    EXPECT_EQ(banc.libelle("vm"), c.action) << c.evenement;
    EXPECT_EQ(banc.actif("vm"), c.actif) << c.evenement << " task " << c.tache_en_cours;
    EXPECT_EQ(banc.plateau->vm_demarree.lire(), c.demarree) << c.evenement;
  }
}

TEST(PlateauEtat, LignePassageSuitLeDernierEtatQuiEnParle) {
  BancPlateau banc;
  etat(banc, R"({"evenement":"etat","a_trancher":2})");
  EXPECT_EQ(banc.libelle("i-passage"), "Lecture de l'état…");

  const std::pair<const char*, const char*> suite[] = {
      {R"({"evenement":"etat","passage":{"texte":"Passage 2/5 : LinkedIn"}})", "Passage 2/5 : LinkedIn"},
      {R"({"evenement":"etat"})", "Passage 2/5 : LinkedIn"},
      {R"({"evenement":"etat","passage":{"texte":7}})", ""},
      {R"({"evenement":"etat","passage":{"texte":"Dernier passage"}})", "Dernier passage"},
      {R"({"evenement":"etat","passage":null})", ""},
      {R"({"evenement":"etat","passage":{"texte":"x"}})", "x"},
      {R"({"evenement":"etat","passage":{}})", ""},
  };
  for (const auto& [evenement, attendu] : suite) {
    etat(banc, evenement);
    EXPECT_EQ(banc.libelle("i-passage"), attendu) << evenement;
  }
}

TEST(PlateauEtat, LignesInitialesAvantToutEvenement) {
  BancPlateau banc;
  EXPECT_EQ(banc.libelle("i-passage"), "Lecture de l'état…");
  EXPECT_EQ(banc.libelle("i-ia"), "IA : …");
  EXPECT_EQ(banc.libelle("i-vm"), "Machine virtuelle : …");
  EXPECT_FALSE(banc.plateau->vm_demarree.lire());
}

struct EtapeTache {
  std::optional<std::string> titre;
  std::optional<std::string> progression;
  const char* ligne;
  bool passage;
  bool vm;
};

void derouler(const char* mode, std::initializer_list<EtapeTache> etapes) {
  BancPlateau banc;
  banc.superviseur.mode.ecrire(mode);
  for (const auto& e : etapes) {
    maj_en_cours(*banc.plateau, banc.superviseur, e.titre, e.progression);
    EXPECT_EQ(banc.libelle("i-en-cours"), e.ligne) << mode;
    EXPECT_EQ(banc.actif("passage"), e.passage) << e.ligne;
    EXPECT_EQ(banc.actif("vm"), e.vm) << mode << " " << e.ligne;
  }
}

TEST(PlateauEnCours, OccupeEtapePuisFin) {
  derouler("distant", {
                          {"Recherche d'offres", std::nullopt, "En cours : Recherche d'offres…", false, false},
                          {"Recherche d'offres", "3 sur 12", "En cours : 3 sur 12…", false, false},
                          {std::nullopt, std::nullopt, "", true, true},
                          {std::nullopt, "orpheline", "En cours : orpheline…", true, true},
                          {"", std::nullopt, "En cours : …", false, false},
                      });
  derouler("local", {
                        {"Tri", std::nullopt, "En cours : Tri…", false, false},
                        {std::nullopt, std::nullopt, "", true, false},
                    });
  derouler("Distant", {{std::nullopt, std::nullopt, "", true, false}});
}

TEST(PlateauMessage, RemplaceEtEfface) {
  BancPlateau banc;
  maj_message(*banc.plateau, "Ouverture à la connexion impossible : refus");
  EXPECT_EQ(banc.libelle("i-message"), "Ouverture à la connexion impossible : refus");
  maj_message(*banc.plateau, "  brut <tel quel>  ");
  EXPECT_EQ(banc.libelle("i-message"), "  brut <tel quel>  ");
  maj_message(*banc.plateau, "");
  EXPECT_EQ(banc.libelle("i-message"), "");
}

}  // namespace
}  // namespace ostrel
