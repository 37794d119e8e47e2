#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "navigation/reprise.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

constexpr const char* ECRAN = "ostrel-app://ecran.invalid/index.html?m=%7B%7D";

struct CasReprise {
  const char* nom;
  std::optional<std::string> adresse;
  bool pret;
  std::string attendue;
};

class AdresseReprise : public testing::TestWithParam<CasReprise> {};

TEST_P(AdresseReprise, LeTableauPretSinonLEcranRetenu) {
  const auto& cas = GetParam();
  EXPECT_EQ(adresse_reprise(cas.adresse, cas.pret, ECRAN), cas.attendue);
}

INSTANTIATE_TEST_SUITE_P(Cas, AdresseReprise,
                         testing::Values(CasReprise{"TableauPret", "http://localhost:8775/offres?page=2", true,
                                                    "http://localhost:8775/offres?page=2"},
                                         CasReprise{"TableauPasPret", "http://localhost:8775/", false, ECRAN},
                                         CasReprise{"EcranApresLeTableau", "ostrel-app://ecran.invalid/index.html",
                                                    true, ECRAN},
                                         CasReprise{"AutreHote", "http://127.0.0.1:8775/", true, ECRAN},
                                         CasReprise{"AdresseInconnue", std::nullopt, true, ECRAN}),
                         essais::NomDuCas());

}  // namespace
}  // namespace ostrel
