#include <array>

#include <gtest/gtest.h>

#include "majs/manifeste.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

constexpr std::array<std::string_view, 2> CLES_LINUX{"linux-x86_64-deb", "linux-x86_64"};
constexpr std::array<std::string_view, 2> CLES_WINDOWS{"windows-x86_64-nsis", "windows-x86_64"};

// One line per outcome, so that a table row states it in full.
std::string decrire(const ResultatManifeste& resultat) {
  if (!resultat) return "echec: " + resultat.texte();
  const auto& offre = resultat.valeur();
  if (!offre) return "a jour";
  return offre->version + " | " + offre->version_actuelle + " | " + offre->notes.value_or("(sans notes)") + " | " +
         offre->adresse_paquet + " | " + offre->signature;
}

struct CasManifeste {
  std::string corps;
  std::string attendu;
};

void PrintTo(const CasManifeste& cas, std::ostream* flux) { *flux << cas.corps; }

class LectureManifeste : public testing::TestWithParam<CasManifeste> {};

TEST_P(LectureManifeste, DonneLOffreOuLEchec) {
  EXPECT_EQ(decrire(lire_manifeste(GetParam().corps, "0.6.0", CLES_LINUX)), GetParam().attendu) << GetParam().corps;
}

const std::string INVALIDE = "echec: Could not fetch a valid release JSON from the remote: ";
const std::string SANS_PLATEFORME =
    "echec: No platform linux-x86_64-deb or linux-x86_64 with a `url` and a `signature` was found on the response "
    "`platforms` object";

INSTANTIATE_TEST_SUITE_P(
    Manifestes, LectureManifeste,
    testing::Values(
        // Platform lookup.
        CasManifeste{R"({"version":"0.7.0","notes":"N","pub_date":"2025-01-02T03:04:05Z","platforms":{
            "linux-x86_64":{"url":"https://x/b","signature":"SB"},
            "linux-x86_64-deb":{"url":"https://x/a.deb","signature":"SA"}}})",
                     "0.7.0 | 0.6.0 | N | https://x/a.deb | SA"},
        CasManifeste{R"({"version":"0.7.0","platforms":{"linux-x86_64":{"url":"https://x/b","signature":"SB"}}})",
                     "0.7.0 | 0.6.0 | (sans notes) | https://x/b | SB"},
        CasManifeste{R"({"version":"0.7.0","platforms":{"linux-x86_64-deb":{"url":"https://x/a.deb"},
            "linux-x86_64":{"url":"https://x/b","signature":"SB"}}})",
                     "0.7.0 | 0.6.0 | (sans notes) | https://x/b | SB"},
        CasManifeste{R"({"version":"0.7.0","platforms":{"linux-x86_64-deb":{"url":1,"signature":"SA"},
            "linux-x86_64":"https://x/b"}})",
                     SANS_PLATEFORME},
        CasManifeste{R"({"version":"0.7.0","platforms":{"windows-x86_64":{"url":"https://x/w","signature":"SW"}}})",
                     SANS_PLATEFORME},
        CasManifeste{R"({"version":"0.7.0","platforms":{},"url":"https://x/t","signature":"ST"})", SANS_PLATEFORME},
        CasManifeste{R"({"version":"0.7.0","url":"https://x/t","signature":"ST"})",
                     "0.7.0 | 0.6.0 | (sans notes) | https://x/t | ST"},
        CasManifeste{R"({"version":"0.7.0","platforms":null,"url":"https://x/t","signature":"ST"})",
                     "0.7.0 | 0.6.0 | (sans notes) | https://x/t | ST"},
        CasManifeste{R"({"version":"0.7.0","url":"https://x/t"})",
                     INVALIDE + "no `platforms` object and no top-level `url` and `signature` strings"},
        CasManifeste{R"({"version":"0.7.0","platforms":[],"url":"https://x/t","signature":"ST"})",
                     INVALIDE + "`platforms` is not an object"},
        // Only an HTTPS package address is offered: anything else fails the check.
        CasManifeste{R"({"version":"0.7.0","platforms":{"linux-x86_64-deb":{"url":"http://x/a.deb","signature":"SA"},
            "linux-x86_64":{"url":"https://x/b","signature":"SB"}}})",
                     "echec: Insecure address, only HTTPS is allowed: http://x/a.deb"},
        CasManifeste{R"({"version":"0.7.0","url":"HTTPS://x/t","signature":"ST"})",
                     "0.7.0 | 0.6.0 | (sans notes) | HTTPS://x/t | ST"},
        CasManifeste{R"({"version":"0.7.0","url":"ftp://x/t","signature":"ST"})",
                     "echec: Insecure address, only HTTPS is allowed: ftp://x/t"},
        CasManifeste{R"({"version":"0.7.0","url":"paquet.deb","signature":"ST"})",
                     "echec: Insecure address, only HTTPS is allowed: paquet.deb"},
        CasManifeste{R"({"version":"0.6.0","url":"http://x/t","signature":"ST"})", "a jour"},
        // Version order: only a strictly greater version is offered.
        CasManifeste{R"({"version":"0.6.0","url":"https://x/u","signature":"s"})", "a jour"},
        CasManifeste{R"({"version":"0.6.0+build.2","url":"https://x/u","signature":"s"})", "a jour"},
        CasManifeste{R"({"version":"0.5.9","url":"https://x/u","signature":"s"})", "a jour"},
        CasManifeste{R"({"version":"0.6.0-rc.1","url":"https://x/u","signature":"s"})", "a jour"},
        CasManifeste{R"({"version":"0.6.1-rc.1","url":"https://x/u","signature":"s"})",
                     "0.6.1-rc.1 | 0.6.0 | (sans notes) | https://x/u | s"},
        CasManifeste{R"({"version":"v0.10.0","url":"https://x/u","signature":"s"})",
                     "v0.10.0 | 0.6.0 | (sans notes) | https://x/u | s"},
        // Notes.
        CasManifeste{R"({"version":"1.0.0","notes":null,"url":"https://x/u","signature":"s"})",
                     "1.0.0 | 0.6.0 | (sans notes) | https://x/u | s"},
        CasManifeste{R"({"version":"1.0.0","notes":"","url":"https://x/u","signature":"s"})",
                     "1.0.0 | 0.6.0 |  | https://x/u | s"},
        CasManifeste{R"({"version":"1.0.0","notes":["a"],"url":"https://x/u","signature":"s"})",
                     INVALIDE + "`notes` is not a string"},
        // Unusable documents.
        CasManifeste{R"({"url":"https://x/u","signature":"s"})", INVALIDE + "`version` is missing or not a string"},
        CasManifeste{R"({"version":1,"url":"https://x/u","signature":"s"})",
                     INVALIDE + "`version` is missing or not a string"},
        CasManifeste{R"({"version":"0.7","url":"https://x/u","signature":"s"})",
                     INVALIDE + "`0.7` is not a valid semantic version"},
        CasManifeste{"<html>Not found</html>", INVALIDE + "the response is not JSON"},
        CasManifeste{"", INVALIDE + "the response is not JSON"},
        CasManifeste{"{\"version\":\"0.7.0\",\"notes\":\"\xff\",\"url\":\"u\",\"signature\":\"s\"}",
                     INVALIDE + "the response is not JSON"},
        CasManifeste{R"(["0.7.0"])", INVALIDE + "the response is not a JSON object"}),
    ostrel::essais::nommer_par(&CasManifeste::corps));

TEST(LectureManifeste, LesClesDePlateformeSontUnParametre) {
  const std::string corps = R"({"version":"0.7.0","platforms":{
      "linux-x86_64-deb":{"url":"https://x/a.deb","signature":"SA"},
      "windows-x86_64":{"url":"https://x/w.exe","signature":"SW"}}})";
  EXPECT_EQ(decrire(lire_manifeste(corps, "0.6.0", CLES_WINDOWS)),
            "0.7.0 | 0.6.0 | (sans notes) | https://x/w.exe | SW");
  EXPECT_EQ(decrire(lire_manifeste(R"({"version":"0.7.0","platforms":{}})", "0.6.0", CLES_WINDOWS)),
            "echec: No platform windows-x86_64-nsis or windows-x86_64 with a `url` and a `signature` was found on "
            "the response `platforms` object");
}

TEST(LectureManifeste, UneVersionCouranteInvalideEstUnEchec) {
  EXPECT_EQ(decrire(lire_manifeste(R"({"version":"0.7.0","url":"https://x/u","signature":"s"})", "0.6", CLES_LINUX)),
            "echec: `0.6` is not a valid semantic version");
}

}  // namespace
}  // namespace ostrel
