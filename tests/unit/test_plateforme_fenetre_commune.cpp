// The window bookkeeping every engine shares, over an engine that records its calls; the UI-thread
// hop runs the work at once.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plateforme/fenetre_commune.h"

namespace ostrel::plateforme {
namespace {

using namespace std::chrono_literals;
using Appels = std::vector<std::string>;

class FenetreEssai final : public FenetreCommune {
 public:
  using FenetreCommune::adresse_changee;
  using FenetreCommune::chargement_commence;
  using FenetreCommune::chargement_fini;
  using FenetreCommune::detruite;
  using FenetreCommune::FenetreCommune;
  using FenetreCommune::page_perdue;

  Appels appels;

 private:
  void confier_a_ui(std::function<void()> travail) override { travail(); }
  void moteur_desminimiser() override { appels.push_back("desminimiser"); }
  void moteur_afficher() override { appels.push_back("afficher"); }
  void moteur_donner_focus() override { appels.push_back("focus"); }
  void moteur_cacher() override { appels.push_back("cacher"); }
  void moteur_charger(const std::string& adresse) override { appels.push_back("charger " + adresse); }
  void moteur_executer(const std::string& script) override { appels.push_back("script " + script); }
  void moteur_reprendre(const std::string& adresse) override { appels.push_back("reprendre " + adresse); }
};

ReglagesFenetre reglages() {
  ReglagesFenetre r;
  r.etiquette = "principale";
  r.adresse_initiale = "ostrel-app://ecran.invalid/index.html";
  return r;
}

TEST(FenetreCommune, UnScriptDemandePendantUnChargementAtteintLeNouveauDocument) {
  FenetreEssai fenetre(reglages());
  fenetre.executer_script("premier();");  // the first page loads from the start
  fenetre.chargement_fini();
  fenetre.executer_script("charge();");
  fenetre.chargement_commence();
  fenetre.executer_script("a();");
  fenetre.executer_script("b();");
  EXPECT_EQ(fenetre.appels, (Appels{"script premier();", "script charge();"}));
  fenetre.chargement_fini();
  EXPECT_EQ(fenetre.appels, (Appels{"script premier();", "script charge();", "script a();", "script b();"}));
}

TEST(FenetreCommune, UneFenetreDetruiteNeDemandePlusRienAuMoteur) {
  FenetreEssai fenetre(reglages());
  fenetre.chargement_fini();
  fenetre.adresse_changee("http://localhost:8775/");
  fenetre.detruite();
  fenetre.desminimiser();
  fenetre.afficher();
  fenetre.donner_focus();
  fenetre.cacher();
  fenetre.charger("about:blank");
  fenetre.executer_script("x();");
  // The engine's processes end with the window: that loses no page.
  testing::internal::CaptureStderr();
  fenetre.page_perdue("processus web", "arrêt brutal");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(fenetre.appels.empty());
  EXPECT_EQ(fenetre.adresse(), std::nullopt);
}

TEST(FenetreCommune, UnePagePerdueEstMontreeANouveauAvecLAdresseQueLApplicationChoisit) {
  auto r = reglages();
  int pertes = 0;
  std::vector<std::pair<std::optional<std::string>, std::string>> demandes;
  r.page_perdue = [&] { ++pertes; };
  r.reprise = [&](const std::optional<std::string>& adresse, const std::string& retenue) {
    demandes.emplace_back(adresse, retenue);
    return std::string("choisie");
  };
  FenetreEssai fenetre(r);
  fenetre.chargement_fini();
  fenetre.adresse_changee("http://localhost:8775/offres");
  fenetre.retenir_reprise("ecran?m=erreur");
  fenetre.chargement_commence();
  fenetre.executer_script("pour-la-page-perdue();");

  testing::internal::CaptureStderr();
  fenetre.page_perdue("processus web", "arrêt brutal");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "la page de la fenêtre « principale » est perdue (processus web : arrêt brutal) : elle est affichée à "
            "nouveau\n");
  EXPECT_EQ(pertes, 1);
  EXPECT_EQ(demandes, (decltype(demandes){{"http://localhost:8775/offres", "ecran?m=erreur"}}));
  // Until the new page has loaded, scripts wait for it.
  fenetre.executer_script("pour-la-nouvelle();");
  EXPECT_EQ(fenetre.appels, (Appels{"reprendre choisie"}));
  fenetre.chargement_fini();
  EXPECT_EQ(fenetre.appels, (Appels{"reprendre choisie", "script pour-la-nouvelle();"}));
}

TEST(FenetreCommune, SansChoixDeLApplicationLaPageRetenueEstMontree) {
  FenetreEssai fenetre(reglages());
  testing::internal::CaptureStderr();
  fenetre.page_perdue("processus web", "arrêt brutal");
  fenetre.retenir_reprise("ecran?m=arret");
  fenetre.page_perdue("processus web", "limite de mémoire dépassée");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(fenetre.appels, (Appels{"reprendre ostrel-app://ecran.invalid/index.html", "reprendre ecran?m=arret"}));
}

TEST(FenetreCommune, PasseLaBorneLaPageAttendQueLUtilisateurDemandeLaFenetre) {
  auto r = reglages();
  int pertes = 0;
  r.page_perdue = [&] { ++pertes; };
  FenetreEssai fenetre(r);
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i <= Reprises::MAXIMUM; ++i) fenetre.page_perdue("processus web", "arrêt brutal");
  const auto lignes = testing::internal::GetCapturedStderr();
  EXPECT_EQ(pertes, 4);
  EXPECT_EQ(std::count(lignes.begin(), lignes.end(), '\n'), 4);
  EXPECT_NE(lignes.find("trop de pertes en une minute, elle attend qu'on ouvre la fenêtre\n"), std::string::npos);
  const Appels trois(3, "reprendre ostrel-app://ecran.invalid/index.html");
  EXPECT_EQ(fenetre.appels, trois);

  // Left as it is: nothing listens, scripts are dropped.
  fenetre.executer_script("perdu();");
  fenetre.afficher();
  fenetre.afficher();
  auto attendus = trois;
  attendus.insert(attendus.end(), {"afficher", "reprendre ostrel-app://ecran.invalid/index.html", "afficher"});
  EXPECT_EQ(fenetre.appels, attendus);
}

TEST(Reprises, TroisParMinutePuisUneDeMieuxAChaqueDemande) {
  Reprises reprises;
  const Reprises::Instant t0{};
  EXPECT_FALSE(reprises.redemander(t0));
  EXPECT_TRUE(reprises.accorder(t0));
  EXPECT_TRUE(reprises.accorder(t0 + 1s));
  EXPECT_TRUE(reprises.accorder(t0 + 2s));
  EXPECT_FALSE(reprises.accorder(t0 + 3s));
  EXPECT_TRUE(reprises.redemander(t0 + 4s));
  EXPECT_FALSE(reprises.redemander(t0 + 5s));
  EXPECT_FALSE(reprises.accorder(t0 + 59s));
  // Each counts for a minute, the one asked for too.
  EXPECT_TRUE(reprises.accorder(t0 + 61s));
  EXPECT_TRUE(reprises.accorder(t0 + 62s));
  EXPECT_FALSE(reprises.accorder(t0 + 63s));
}

}  // namespace
}  // namespace ostrel::plateforme
