#include <gtest/gtest.h>

#include "application/ecran.h"
#include "doublures/plateforme.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

struct CasMessage {
  const char* ecran;
  std::string texte;
  std::optional<std::string> note;
  const char* json;
};

class MessageEcran : public testing::TestWithParam<CasMessage> {};

TEST_P(MessageEcran, JsonCompactTroisMembresDansLOrdre) {
  const auto& cas = GetParam();
  const auto note = cas.note ? std::optional<std::string_view>(*cas.note) : std::nullopt;
  EXPECT_EQ(message_ecran(cas.ecran, cas.texte, note), cas.json);
}

INSTANTIATE_TEST_SUITE_P(
    Textes, MessageEcran,
    testing::Values(CasMessage{"erreur", "Panne", std::nullopt, R"({"ecran":"erreur","note":null,"texte":"Panne"})"},
                    CasMessage{"attente", "", "", R"({"ecran":"attente","note":"","texte":""})"},
                    CasMessage{"arret", "dit \"non\" \\ a\nb\tc", "A & B + C",
                               R"({"ecran":"arret","note":"A & B + C","texte":"dit \"non\" \\ a\nb\tc"})"},
                    CasMessage{"attente", "Démarrage du tableau de bord…", "</script>",
                               R"({"ecran":"attente","note":"</script>","texte":"Démarrage du tableau de bord…"})"},
                    CasMessage{"attente", std::string("a\x01", 2) + std::string(1, '\0'), std::nullopt,
                               R"({"ecran":"attente","note":null,"texte":"a\u0001\u0000"})"},
                    // Invalid UTF-8 is replaced, never thrown.
                    CasMessage{
                        "erreur", "caf\xe9 \xff", "\xc3",
                        "{\"ecran\":\"erreur\",\"note\":\"\xef\xbf\xbd\",\"texte\":\"caf\xef\xbf\xbd \xef\xbf\xbd\"}"}),
    ostrel::essais::nommer_par(&CasMessage::ecran));

struct CasFormulaire {
  std::string texte;
  const char* encode;
};

class EncoderFormulaire : public testing::TestWithParam<CasFormulaire> {};

TEST_P(EncoderFormulaire, SerialiseurDuStandardUrl) {
  EXPECT_EQ(encoder_formulaire(GetParam().texte), GetParam().encode);
}

INSTANTIATE_TEST_SUITE_P(
    Textes, EncoderFormulaire,
    testing::Values(CasFormulaire{"", ""}, CasFormulaire{"AZaz09*-._", "AZaz09*-._"}, CasFormulaire{"a b", "a+b"},
                    CasFormulaire{"a+b&c=d", "a%2Bb%26c%3Dd"},
                    CasFormulaire{"~!'()/?#%", "%7E%21%27%28%29%2F%3F%23%25"}, CasFormulaire{"\"\\\n", "%22%5C%0A"},
                    CasFormulaire{"é…", "%C3%A9%E2%80%A6"}, CasFormulaire{std::string("\0\xff", 2), "%00%FF"},
                    CasFormulaire{R"({"ecran":"erreur","note":null,"texte":"x y"})",
                                  "%7B%22ecran%22%3A%22erreur%22%2C%22note%22%3Anull%2C%22texte%22%3A%22x+y%22%7D"}),
    ostrel::essais::nommer_par(&CasFormulaire::texte));

TEST(Montrer, SurLaPageDeLaCoquilleAppelleWindowMontrer) {
  test::FausseApplication f;
  auto& fenetre = f.coquille.principale;
  for (const char* adresse : {"ostrel-app://ecran.invalid/index.html", "https://exemple.test/", "about:blank"}) {
    fenetre.adresse_actuelle = adresse;
    fenetre.scripts.clear();
    montrer(f.coquille, "erreur", "Panne", std::nullopt);
    EXPECT_EQ(
        fenetre.scripts,
        std::vector<std::string>{R"(window.montrer && window.montrer({"ecran":"erreur","note":null,"texte":"Panne"}))"})
        << adresse;
  }
  EXPECT_TRUE(fenetre.chargees.empty());
  // Drawn in place, the screen is still what a lost page shows again.
  EXPECT_EQ(fenetre.reprise,
            "ostrel-app://ecran.invalid/index.html?m="
            "%7B%22ecran%22%3A%22erreur%22%2C%22note%22%3Anull%2C%22texte%22%3A%22Panne%22%7D");
}

TEST(Montrer, SurLeTableauOuSansAdresseChargeLaPageAvecLeMessage) {
  test::FausseApplication f;
  auto& fenetre = f.coquille.principale;
  const std::string attendue =
      "ostrel-app://ecran.invalid/index.html?m="
      "%7B%22ecran%22%3A%22arret%22%2C%22note%22%3A%22a+%26+b%22%2C%22texte%22%3A%22Fermeture%E2%80%A6%22%7D";
  for (const std::optional<std::string>& adresse :
       {std::optional<std::string>("http://localhost:8775/offres"), std::optional<std::string>("https://localhost:9/"),
        std::optional<std::string>()}) {
    fenetre.adresse_actuelle = adresse;
    fenetre.chargees.clear();
    montrer(f.coquille, "arret", "Fermeture…", "a & b");
    EXPECT_EQ(fenetre.chargees, std::vector<std::string>{attendue}) << adresse.value_or("(illisible)");
    EXPECT_EQ(fenetre.reprise, attendue);
  }
  EXPECT_TRUE(fenetre.scripts.empty());
}

TEST(Montrer, SansFenetreNeFaitRien) {
  test::FausseApplication f;
  f.coquille.avec_fenetre = false;
  montrer(f.coquille, "erreur", "Panne", std::nullopt);
  EXPECT_TRUE(f.coquille.principale.scripts.empty());
  EXPECT_TRUE(f.coquille.principale.chargees.empty());
}

}  // namespace
}  // namespace ostrel
