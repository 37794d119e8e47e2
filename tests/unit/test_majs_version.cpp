#include <gtest/gtest.h>

#include "majs/version.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

VersionSemantique version(std::string_view texte) {
  auto resultat = analyser_version(texte);
  if (!resultat) ADD_FAILURE() << resultat.texte();
  return resultat ? resultat.valeur() : VersionSemantique{};
}

TEST(AnalyserVersion, LitLesParties) {
  EXPECT_EQ(version("1.20.300"), (VersionSemantique{1, 20, 300, {}}));
  EXPECT_EQ(version("0.0.0-rc.1.x-y+build.007"), (VersionSemantique{0, 0, 0, {"rc", "1", "x-y"}}));
  EXPECT_EQ(version("18446744073709551615.0.0"), (VersionSemantique{18446744073709551615u, 0, 0, {}}));
  EXPECT_EQ(version("v1.2.3"), version("1.2.3"));
}

class VersionInvalide : public testing::TestWithParam<const char*> {};

TEST_P(VersionInvalide, DonneUnTexteDEchec) {
  const auto resultat = analyser_version(GetParam());
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.texte(), "`" + std::string(GetParam()) + "` is not a valid semantic version");
}

INSTANTIATE_TEST_SUITE_P(Textes, VersionInvalide,
                         testing::Values("", "1", "1.2", "1.2.3.4", "1..3", "01.2.3", "1.02.3", "1.2.03", "-1.2.3",
                                         "+1.2.3", "a.b.c", "1.2.3-", "1.2.3-01", "1.2.3-rc.01", "1.2.3-rc..1",
                                         "1.2.3-rc.", "1.2.3-é", "1.2.3+", "1.2.3+a..b", "1.2.3+a+b", "1.2.3-a_b",
                                         " 1.2.3", "1.2.3 ", "1.2.3\n", "vv1.2.3", "V1.2.3", "18446744073709551616.0.0",
                                         "1.2.3-rc+"),
                         ostrel::essais::NomDuCas{});

// Each version ranks strictly below the next one.
TEST(OrdreVersions, SuitLaPrecedenceSemantique) {
  const std::vector<std::string_view> croissantes{"0.0.0-0",
                                                  "0.0.0-alpha",
                                                  "0.0.1",
                                                  "0.6.0-1",
                                                  "0.6.0-2",
                                                  "0.6.0-10",
                                                  "0.6.0-99999999999999999999",
                                                  "0.6.0--",
                                                  "0.6.0-0a",
                                                  "0.6.0-A",
                                                  "0.6.0-a",
                                                  "0.6.0-alpha",
                                                  "0.6.0-alpha.1",
                                                  "0.6.0-alpha.1.0",
                                                  "0.6.0-alpha.beta",
                                                  "0.6.0-beta",
                                                  "0.6.0-beta.2",
                                                  "0.6.0-beta.11",
                                                  "0.6.0-rc.1",
                                                  "0.6.0",
                                                  "0.6.1",
                                                  "0.9.0",
                                                  "0.10.0",
                                                  "1.0.0",
                                                  "2.0.0",
                                                  "2.1.0",
                                                  "2.1.1",
                                                  "10.0.0"};
  for (std::size_t i = 0; i + 1 < croissantes.size(); ++i) {
    EXPECT_LT(version(croissantes[i]), version(croissantes[i + 1])) << croissantes[i] << " < " << croissantes[i + 1];
    EXPECT_GT(version(croissantes[i + 1]), version(croissantes[i])) << croissantes[i + 1] << " > " << croissantes[i];
  }
}

TEST(OrdreVersions, LesMetadonneesDeConstructionNeComptentPas) {
  EXPECT_EQ(version("1.0.0+a") <=> version("1.0.0+b"), std::strong_ordering::equal);
  EXPECT_EQ(version("1.0.0-rc.1+20240101") <=> version("1.0.0-rc.1"), std::strong_ordering::equal);
  EXPECT_EQ(version("v0.6.0") <=> version("0.6.0"), std::strong_ordering::equal);
}

}  // namespace
}  // namespace ostrel
