#include <map>

#include <gtest/gtest.h>

#include "commun/reglages.h"

namespace ostrel {
namespace {

Reglages lire(const std::map<std::string, std::string, std::less<>>& variables) {
  return lire_reglages([&](std::string_view nom) -> std::optional<std::string> {
    const auto trouvee = variables.find(nom);
    if (trouvee == variables.end()) return std::nullopt;
    return trouvee->second;
  });
}

TEST(Reglages, SansVariableLesValeursDeLaConstruction) {
  const auto reglages = lire({});
  EXPECT_EQ(reglages.url_manifeste, reglages_construction::URL_MANIFESTE);
  EXPECT_EQ(reglages.cle_publique_maj, reglages_construction::CLE_PUBLIQUE_MAJ);
  EXPECT_EQ(reglages.premiere_verification, std::chrono::seconds(60));
  EXPECT_EQ(reglages.delai_surveillance, std::chrono::seconds(270));
  EXPECT_EQ(reglages.url_modele, reglages_construction::URL_MODELE);
  EXPECT_EQ(reglages.empreinte_modele, reglages_construction::EMPREINTE_MODELE);
}

// The tests are a test build: every setting can be replaced.
TEST(Reglages, UneConstructionDEssaiLesPrendDansLEnvironnement) {
  ASSERT_TRUE(reglages_construction::ESSAI);
  const auto reglages = lire({{"OSTREL_ESSAI_URL_MANIFESTE", "https://localhost:1/m.json"},
                              {"OSTREL_ESSAI_CLE_PUBLIQUE_MAJ", "CLE"},
                              {"OSTREL_ESSAI_PREMIERE_VERIFICATION", "3"},
                              {"OSTREL_ESSAI_DELAI_SURVEILLANCE", "3000"},
                              {"OSTREL_ESSAI_URL_MODELE", "https://localhost:2/m.bin"},
                              {"OSTREL_ESSAI_EMPREINTE_MODELE", "ab"}});
  EXPECT_EQ(reglages.url_manifeste, "https://localhost:1/m.json");
  EXPECT_EQ(reglages.cle_publique_maj, "CLE");
  EXPECT_EQ(reglages.premiere_verification, std::chrono::seconds(3));
  EXPECT_EQ(reglages.delai_surveillance, std::chrono::seconds(3));
  EXPECT_EQ(reglages.url_modele, "https://localhost:2/m.bin");
  EXPECT_EQ(reglages.empreinte_modele, "ab");
}

TEST(Reglages, UnNombreQuiNeSeLitPasEntierEstIgnore) {
  for (const char* texte : {"", "3s", " 3", "-1", "1e3", "99999999999999999999999"}) {
    const auto reglages =
        lire({{"OSTREL_ESSAI_PREMIERE_VERIFICATION", texte}, {"OSTREL_ESSAI_DELAI_SURVEILLANCE", texte}});
    EXPECT_EQ(reglages.premiere_verification, std::chrono::seconds(60)) << texte;
    EXPECT_EQ(reglages.delai_surveillance, std::chrono::seconds(270)) << texte;
  }
}

}  // namespace
}  // namespace ostrel
