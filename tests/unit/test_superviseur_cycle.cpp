#include <gtest/gtest.h>

#include "doublures/superviseur.h"
#include "outils/noms_cas.h"
#include "superviseur/cycle.h"
#include "superviseur/lancement.h"

namespace ostrel {
namespace {

using test::Banc;
using test::EnfantFictif;
using test::EntreeEnregistree;
using Appels = std::vector<std::string>;

// A back end whose input pipe is recorded; returns the record.
std::shared_ptr<EntreeEnregistree::Trace> brancher(Banc& banc, bool fini, std::optional<std::int32_t> code = 0) {
  auto trace = std::make_shared<EntreeEnregistree::Trace>();
  banc.superviseur->enfant.ecrire(std::make_shared<EnfantFictif>(fini, code));
  banc.superviseur->commandes.ecrire(std::make_shared<EntreeEnregistree>(trace));
  return trace;
}

// The end of a run over an output that has already ended.
void finir_course(Banc& banc) {
  Course course{std::make_unique<test::SortieEcrite>(std::deque<std::string>{}), banc.superviseur->enfant.lire(), {}};
  banc.superviseur->commandes.avec([&](const auto& commandes) { course.commandes = commandes; });
  lecteur(banc.moyens, std::move(course));
}

// --- End of a run ---------------------------------------------------------------------

struct CasCode {
  std::optional<std::int32_t> code;
  const char* affiche;
};

class FinDeCourse : public testing::TestWithParam<CasCode> {};

TEST_P(FinDeCourse, AfficheLeCodeDeSortieEtFermeLEntree) {
  Banc banc;
  banc.superviseur->pret = true;
  const auto trace = brancher(banc, true, GetParam().code);
  finir_course(banc);
  EXPECT_EQ(banc.requetes->appels(),
            Appels{std::string("montrer erreur | Le superviseur de l'application s'est arrêté (code ") +
                   GetParam().affiche + "). Réessaie, ou réinstalle l'application si cela persiste."});
  EXPECT_FALSE(banc.superviseur->pret);
  EXPECT_TRUE(trace->fermee);
  banc.superviseur->commandes.avec([](const auto& commandes) { EXPECT_EQ(commandes, nullptr); });
}

INSTANTIATE_TEST_SUITE_P(Codes, FinDeCourse,
                         testing::Values(CasCode{1, "1"}, CasCode{0, "0"},
                                         CasCode{static_cast<std::int32_t>(0xC0000005u), "-1073741819"},
                                         CasCode{std::nullopt, "?"}),
                         ostrel::essais::nommer_par(&CasCode::code));

TEST(FinDeCourse, PendantUnArretTermine) {
  Banc banc;
  banc.superviseur->arret_demande = true;
  banc.superviseur->pret = true;
  const auto trace = brancher(banc, true, 1);
  finir_course(banc);
  EXPECT_EQ(banc.requetes->appels(), Appels{"terminer"});
  EXPECT_TRUE(trace->fermee);
}

TEST(FinDeCourse, LaisseLEntreeDUnLancementPlusRecent) {
  Banc banc;
  brancher(banc, true, 1);
  Course ancienne{std::make_unique<test::SortieEcrite>(std::deque<std::string>{}), banc.superviseur->enfant.lire(), {}};
  banc.superviseur->commandes.avec([&](const auto& commandes) { ancienne.commandes = commandes; });
  const auto recente = brancher(banc, false);  // a new launch replaced both slots meanwhile

  lecteur(banc.moyens, std::move(ancienne));
  EXPECT_FALSE(recente->fermee);
  EXPECT_TRUE(est_vivant(banc.moyens));
  envoyer(banc.moyens, {{"ordre", "passage"}});
  EXPECT_EQ(recente->lire(), "{\"ordre\":\"passage\"}\n");
}

// --- Orders -------------------------------------------------------------------------

TEST(Envoyer, SansBackEndNEcritRien) {
  Banc banc;
  envoyer(banc.moyens, {{"ordre", "passage"}});
  EXPECT_FALSE(est_vivant(banc.moyens));
  EXPECT_TRUE(banc.requetes->appels().empty());
}

// --- Stop ---------------------------------------------------------------------------

TEST(Arreter, SansBackEndTermineAussitot) {
  for (const bool enfant_fini : {false, true}) {
    Banc banc;
    const auto trace = enfant_fini ? brancher(banc, true) : nullptr;
    arreter(banc.moyens);
    EXPECT_TRUE(banc.superviseur->arret_demande);
    EXPECT_EQ(banc.requetes->appels(), Appels{"terminer"});
    if (trace) {
      EXPECT_EQ(trace->lire(), "");
    }
  }
}

TEST(Arreter, DemandeUneFoisDeQuitterPuisLaSurveillanceFinit) {
  Banc banc;
  banc.moyens.delai_surveillance = std::chrono::milliseconds(20);
  const auto trace = brancher(banc, false);

  arreter(banc.moyens);
  arreter(banc.moyens);
  EXPECT_EQ(trace->lire(), "{\"ordre\":\"quitter\"}\n");
  ASSERT_TRUE(banc.requetes->attendre_appel("quitter"));
  EXPECT_EQ(banc.requetes->appels(), Appels{"quitter 0"});
}

TEST(Arreter, LeDelaiDeSurveillanceEstDe270Secondes) {
  EXPECT_EQ(reglages_construction::DELAI_SURVEILLANCE, std::chrono::seconds(270));
  EXPECT_EQ(Banc().moyens.delai_surveillance, reglages_construction::DELAI_SURVEILLANCE);
}

// --- Page command "reessayer" -------------------------------------------------------

TEST(Reessayer, BackEndVivantRecoitLOrdreSansNouveauLancement) {
  auto processus = std::make_shared<test::ProcessusInterdit>();
  Banc banc(processus);
  const auto trace = brancher(banc, false);
  reessayer(banc.moyens);
  EXPECT_EQ(trace->lire(), "{\"ordre\":\"reessayer\"}\n");
  EXPECT_EQ(processus->demarrages, 0);
  EXPECT_TRUE(banc.requetes->appels().empty());
}

TEST(Reessayer, BackEndFiniRelance) {
  auto processus = std::make_shared<test::ProcessusInterdit>();
  Banc banc(processus);
  banc.superviseur->python = "/bin/sh";
  banc.superviseur->donnees = testing::TempDir();
  const auto trace = brancher(banc, true);
  reessayer(banc.moyens);
  EXPECT_EQ(trace->lire(), "");
  EXPECT_EQ(processus->demarrages, 1);
  EXPECT_EQ(banc.requetes->appels(), Appels{"montrer erreur | Le superviseur ne démarre pas : interdit"});
}

// --- Environment --------------------------------------------------------------------

TEST(EnvironnementEnfant, DefinitSesVariablesEtRetireLesAutresQuelleQueSoitLaCasse) {
  Superviseur superviseur;
  superviseur.racine = "/opt/ostrel/racine";
  superviseur.donnees = "/home/u/.local/share/Zorvane";
  superviseur.port = 8775;
  const plateforme::Environnement herite{
      {"PATH", "/usr/bin:/bin"}, {"openai_api_key", "s1"}, {"OpenAI_Api_Key", "s2"},    {"VANDREL_DB", "/x.db"},
      {"vandrel_profil", "p"},   {"Vandrel_Defauts", "d"}, {"PYTHONPATH", "/p"},        {"pythonhome", "/h"},
      {"VIRTUAL_ENV", "/v"},     {"Lima_Home", "/l"},      {"CLAUDE_CONFIG_DIR", "/c"}, {"ANTHROPIC_API_KEY", "a"},
      {"xai_api_key", "x"},      {"GEMINI_API_KEY", "g"},  {"vandrel_home", "ancien"},  {"PYTHONUTF8", "0"},
      {"HOME", "/home/u"},       {"VANDREL_DBX", "garde"},
  };
  EXPECT_EQ(environnement_enfant(herite, superviseur), (plateforme::Environnement{
                                                           {"PATH", "/usr/bin:/bin"},
                                                           {"HOME", "/home/u"},
                                                           {"VANDREL_DBX", "garde"},
                                                           {"VANDREL_HOME", "/opt/ostrel/racine"},
                                                           {"VANDREL_DATA", "/home/u/.local/share/Zorvane"},
                                                           {"VANDREL_PORT", "8775"},
                                                           {"PYTHONNOUSERSITE", "1"},
                                                           {"PYTHONDONTWRITEBYTECODE", "1"},
                                                           {"PYTHONUNBUFFERED", "1"},
                                                           {"PYTHONUTF8", "1"},
                                                       }));
}

}  // namespace
}  // namespace ostrel
