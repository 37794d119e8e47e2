#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "doublures/preferences.h"
#include "majs/preferences.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::DossiersConfiguration;
using test::Preferences;

TEST(CheminPreferences, DossierDeConfigurationPlusIdentifiant) {
  DossiersConfiguration dossiers;
  EXPECT_EQ(chemin_preferences(dossiers), std::nullopt);
  dossiers.dossier = "/home/u/.config";
  EXPECT_EQ(chemin_preferences(dossiers), fs::path("/home/u/.config/app.zorvane.ostrel/mises-a-jour.json"));
}

TEST(CheminPreferences, SansDossierLaPreferenceEstActiveEtJamaisEcrite) {
  DossiersConfiguration dossiers;
  EXPECT_TRUE(lire_automatique(dossiers));
  EXPECT_FALSE(basculer_automatique(dossiers));
  EXPECT_FALSE(basculer_automatique(dossiers));
}

TEST_F(Preferences, SansFichierActivePuisLePremierBasculementEcritFalse) {
  EXPECT_TRUE(lire_automatique(dossiers));
  EXPECT_FALSE(basculer_automatique(dossiers));
  EXPECT_EQ(lire(), R"({"automatique":false})");
  EXPECT_FALSE(lire_automatique(dossiers));
  EXPECT_TRUE(basculer_automatique(dossiers));
  EXPECT_EQ(lire(), R"({"automatique":true})");
  EXPECT_EQ(contenu_dossier(), std::vector<std::string>{"mises-a-jour.json"});
}

struct CasFichier {
  std::string contenu;
  bool automatique;
};

void PrintTo(const CasFichier& cas, std::ostream* flux) { *flux << testing::PrintToString(cas.contenu); }

class LecturePreferences : public Preferences, public testing::WithParamInterface<CasFichier> {};

// Each content reads as expected; the next toggle writes the opposite, compact, replacing
// the whole file (other keys are not kept).
TEST_P(LecturePreferences, LitPuisRemplaceLeFichier) {
  ecrire(GetParam().contenu);
  EXPECT_EQ(lire_automatique(dossiers), GetParam().automatique);
  const bool nouveau = !GetParam().automatique;
  EXPECT_EQ(basculer_automatique(dossiers), nouveau);
  EXPECT_EQ(lire(), nouveau ? R"({"automatique":true})" : R"({"automatique":false})");
  EXPECT_EQ(contenu_dossier(), std::vector<std::string>{"mises-a-jour.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Contenus, LecturePreferences,
    testing::Values(CasFichier{R"({"automatique":false})", false}, CasFichier{R"({"automatique":true})", true},
                    CasFichier{" {\n  \"automatique\" : false\n}\n", false},
                    CasFichier{R"({"autre":[1,2],"automatique":false})", false},
                    CasFichier{R"({"automatique":"false"})", true}, CasFichier{R"({"automatique":0})", true},
                    CasFichier{R"({"automatique":null})", true}, CasFichier{R"({"automatique":{}})", true},
                    CasFichier{R"({"Automatique":false})", true}, CasFichier{"{}", true}, CasFichier{"[false]", true},
                    CasFichier{"false", true}, CasFichier{"", true}, CasFichier{"{\"automatique\":fal", true},
                    CasFichier{R"({"automatique":false} x)", true},
                    CasFichier{"{\"automatique\":false,\"note\":\"\xff\"}", true},
                    CasFichier{"{\"automatique\":false,\"note\":\"\xc3\x28\"}", true}),
    ostrel::essais::nommer_par(&CasFichier::contenu));

// A folder in place of the file reads as on, like any unreadable file; toggling then fails to
// replace it and keeps answering off.
TEST_F(Preferences, UnDossierALaPlaceDuFichierSeLitCommeActive) {
  fs::create_directories(fichier());
  EXPECT_TRUE(lire_automatique(dossiers));
  EXPECT_FALSE(basculer_automatique(dossiers));
  EXPECT_TRUE(fs::is_directory(fichier()));
}

// The configuration folder cannot be created (its parent is a regular file).
TEST_F(Preferences, DossierImpossibleACreer) {
  std::ofstream(racine / "fichier") << "x";
  dossiers.dossier = racine / "fichier" / "config";
  for (int clic = 0; clic < 3; ++clic) EXPECT_FALSE(basculer_automatique(dossiers));
  EXPECT_TRUE(lire_automatique(dossiers));
  std::ifstream flux(racine / "fichier");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(flux), {}), "x");
}

}  // namespace
}  // namespace ostrel
