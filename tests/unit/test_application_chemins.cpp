#include <gtest/gtest.h>

#include "application/chemins.h"
#include "doublures/plateforme.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

struct CasPort {
  std::optional<std::string> texte;
  std::uint16_t port;
};

class AnalysePort : public testing::TestWithParam<CasPort> {};

TEST_P(AnalysePort, SuitLaRegleDuTexte) {
  EXPECT_EQ(analyser_port(GetParam().texte), GetParam().port) << GetParam().texte.value_or("(absent)");
}

INSTANTIATE_TEST_SUITE_P(Textes, AnalysePort,
                         testing::Values(CasPort{std::nullopt, 8775}, CasPort{"9000", 9000}, CasPort{"+9000", 9000},
                                         CasPort{"009000", 9000}, CasPort{"0", 0}, CasPort{"65535", 65535},
                                         CasPort{"65536", 8775}, CasPort{"99999999999", 8775}, CasPort{"+", 8775},
                                         CasPort{"++9000", 8775}, CasPort{"-9000", 8775}, CasPort{" 9000", 8775},
                                         CasPort{"9000 ", 8775}, CasPort{"90a0", 8775}, CasPort{"", 8775},
                                         CasPort{"\xd9\xa3", 8775}),
                         ostrel::essais::nommer_par(&CasPort::texte));

TEST(ResoudreValeurs, SansRemplacementPrendLesDossiersDuSysteme) {
  test::FauxDossiers dossiers;
  const auto valeurs = resoudre_valeurs(dossiers);
  EXPECT_EQ(valeurs.python, "/opt/ostrel/python/bin/python3");
  EXPECT_EQ(valeurs.racine, "/opt/ostrel/racine");
  EXPECT_EQ(valeurs.donnees, "/home/u/.local/share/Zorvane");
  EXPECT_EQ(valeurs.port, 8775);
}

TEST(ResoudreValeurs, LesRemplacementsSontPrisTelsQuels) {
  test::FauxDossiers dossiers;
  dossiers.variables = {{"OSTREL_PYTHON", ""},
                        {"OSTREL_RACINE", "/srv/racine"},
                        {"OSTREL_DONNEES", "/srv/donnees"},
                        {"OSTREL_PORT", "+08776"}};
  const auto valeurs = resoudre_valeurs(dossiers);
  EXPECT_EQ(valeurs.python, "");
  EXPECT_EQ(valeurs.racine, "/srv/racine");
  EXPECT_EQ(valeurs.donnees, "/srv/donnees");
  EXPECT_EQ(valeurs.port, 8776);
}

TEST(ResoudreValeurs, SansDossierExecutableLesCheminsSontRelatifs) {
  test::FauxDossiers dossiers;
  dossiers.executable.clear();
  dossiers.locales.clear();
  dossiers.variables = {{"OSTREL_PORT", "abc"}};
  const auto valeurs = resoudre_valeurs(dossiers);
  EXPECT_EQ(valeurs.python, "python/bin/python3");
  EXPECT_EQ(valeurs.racine, "racine");
  EXPECT_EQ(valeurs.donnees, "Zorvane");
  EXPECT_EQ(valeurs.port, 8775);
}

}  // namespace
}  // namespace ostrel
