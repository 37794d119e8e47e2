#include <utility>

#include <gtest/gtest.h>

#include "doublures/plateforme.h"
#include "navigation/navigation.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

struct CasTableau {
  const char* adresse;
  bool tableau;
};

class EstTableau : public testing::TestWithParam<CasTableau> {};

TEST_P(EstTableau, HoteLocalhostEnHttpOuHttps) {
  EXPECT_EQ(est_tableau(GetParam().adresse), GetParam().tableau) << GetParam().adresse;
}

INSTANTIATE_TEST_SUITE_P(
    Adresses, EstTableau,
    testing::Values(CasTableau{"http://localhost:8775/", true}, CasTableau{"https://localhost:9/x", true},
                    CasTableau{"http://localhost/", true}, CasTableau{"http://LOCALHOST:8775/", true},
                    CasTableau{"https://127.0.0.1:8775/", false}, CasTableau{"http://localhost.:8775/", false},
                    CasTableau{"ws://localhost:8775/", false},
                    CasTableau{"ostrel-app://ecran.invalid/index.html", false}, CasTableau{"about:blank", false},
                    CasTableau{"", false}, CasTableau{"localhost:8775", false}),
    ostrel::essais::nommer_par(&CasTableau::adresse));

TEST(AdresseTableau, PortEnDecimal) {
  EXPECT_EQ(adresse_tableau(8775), "http://localhost:8775/");
  EXPECT_EQ(adresse_tableau(0), "http://localhost:0/");
}

// Decision for the held port 8775 (or 80/443) with the Linux asset origin.
struct CasNavigation {
  const char* adresse;
  std::uint16_t port;
  bool autorisee;
  bool confiee_au_systeme;
};

class AutoriserNavigation : public testing::TestWithParam<CasNavigation> {};

TEST_P(AutoriserNavigation, PremiereRegleQuiCorrespond) {
  const auto& cas = GetParam();
  test::FauxOuvreur ouvreur;
  const bool autorisee = autoriser_navigation(cas.adresse, cas.port, {"ostrel-app", "ecran.invalid"}, ouvreur);
  EXPECT_EQ(autorisee, cas.autorisee) << cas.adresse;
  if (cas.confiee_au_systeme)
    EXPECT_EQ(ouvreur.adresses, std::vector<std::string>{cas.adresse});
  else
    EXPECT_TRUE(ouvreur.adresses.empty()) << cas.adresse;
}

INSTANTIATE_TEST_SUITE_P(
    Regles, AutoriserNavigation,
    testing::Values(
        // 1 and 2: the asset scheme at the asset host, and only there.
        CasNavigation{"ostrel-app://ecran.invalid/index.html?m=%7B%7D", 8775, true, false},
        CasNavigation{"OSTREL-APP://ecran.invalid/", 8775, true, false},
        CasNavigation{"ostrel-app://autre/", 8775, false, false},
        CasNavigation{"ostrel-app:///index.html", 8775, false, false},
        CasNavigation{"file://ecran.invalid/etc/passwd", 8775, false, false},
        CasNavigation{"http://ecran.invalid/", 8775, false, true},
        // 3: localhost on the held port, any path, any letter case.
        CasNavigation{"http://localhost:8775/", 8775, true, false},
        CasNavigation{"http://localhost:8775/offres?id=3#haut", 8775, true, false},
        CasNavigation{"http://LOCALHOST:8775/x", 8775, true, false},
        CasNavigation{"https://localhost:8775/", 8775, true, false},
        CasNavigation{"http://localhost/", 80, true, false}, CasNavigation{"https://localhost/", 443, true, false},
        // 4.
        CasNavigation{"about:blank", 8775, true, false},
        // 5: other web and mail addresses go to the system.
        CasNavigation{"http://localhost:8776/", 8775, false, true},
        CasNavigation{"http://127.0.0.1:8775/", 8775, false, true},
        CasNavigation{"http://localhost/", 8775, false, true}, CasNavigation{"https://localhost/", 80, false, true},
        CasNavigation{"http://localhost:80/", 443, false, true},
        CasNavigation{"https://exemple.test/emploi", 8775, false, true},
        CasNavigation{"http://evil.test\\@localhost:8775/", 8775, false, true},
        CasNavigation{"mailto:recruteur@exemple.test", 8775, false, true},
        // 6: everything else is refused silently.
        CasNavigation{"file:///etc/passwd", 8775, false, false},
        CasNavigation{"ftp://localhost:8775/", 8775, false, false}, CasNavigation{"about:blank#x", 8775, false, false},
        CasNavigation{"about:srcdoc", 8775, false, false}, CasNavigation{"javascript:alert(1)", 8775, false, false},
        CasNavigation{"ws://localhost:8775/", 8775, false, false}, CasNavigation{"", 8775, false, false},
        CasNavigation{"pas une adresse", 8775, false, false}),
    ostrel::essais::nommer_par(&CasNavigation::adresse));

TEST(AutoriserNavigation, UnHoteDeRessourcesVideNAdmetRien) {
  test::FauxOuvreur ouvreur;
  EXPECT_FALSE(autoriser_navigation("file:///etc/passwd", 8775, {"ostrel-app", ""}, ouvreur));
}

// A new window never opens: web and mail addresses, the dashboard's included, go to the system.
TEST(ConfierNouvelleFenetre, AdressesWebEtCourrielSeulement) {
  const std::pair<const char*, bool> cas[] = {
      {"https://exemple.test/offre", true},   {"http://localhost:8775/", true}, {"HTTP://exemple.test/", true},
      {"mailto:rh@exemple.test", true},       {"file:///etc/passwd", false},    {"javascript:alert(1)", false},
      {"ostrel-app://ecran.invalid/", false}, {"about:blank", false},           {"", false},
  };
  for (const auto& [adresse, confiee] : cas) {
    test::FauxOuvreur ouvreur;
    confier_nouvelle_fenetre(adresse, ouvreur);
    EXPECT_EQ(ouvreur.adresses, confiee ? std::vector<std::string>{adresse} : std::vector<std::string>{}) << adresse;
  }
}

TEST(Naviguer, ChargeUneAdresseAbsolueDansLaFenetrePrincipale) {
  test::FausseApplication f;
  naviguer(f.coquille, "http://localhost:8775/offres");
  naviguer(f.coquille, "/offres");
  EXPECT_EQ(f.coquille.principale.chargees, std::vector<std::string>{"http://localhost:8775/offres"});
}

TEST(Naviguer, SansFenetreNeFaitRien) {
  test::FausseApplication f;
  f.coquille.avec_fenetre = false;
  naviguer(f.coquille, "http://localhost:8775/");
  EXPECT_TRUE(f.coquille.principale.chargees.empty());
}

}  // namespace
}  // namespace ostrel
