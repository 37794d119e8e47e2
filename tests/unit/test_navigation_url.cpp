#include <gtest/gtest.h>

#include "navigation/url.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

struct CasUrl {
  const char* texte;
  const char* schema;
  std::optional<std::string> hote;
  std::optional<std::uint16_t> port;
  std::optional<std::uint16_t> port_effectif;
};

class AnalyseUrl : public testing::TestWithParam<CasUrl> {};

TEST_P(AnalyseUrl, LitLesPartiesCommeUnNavigateur) {
  const auto& cas = GetParam();
  const auto url = analyser_url(cas.texte);
  ASSERT_TRUE(url) << cas.texte;
  EXPECT_EQ(url->schema, cas.schema);
  EXPECT_EQ(url->hote, cas.hote);
  EXPECT_EQ(url->port, cas.port);
  EXPECT_EQ(url->port_effectif(), cas.port_effectif);
}

INSTANTIATE_TEST_SUITE_P(
    Adresses, AnalyseUrl,
    testing::Values(CasUrl{"http://localhost:8775/", "http", "localhost", 8775, 8775},
                    CasUrl{"HTTP://LocalHost:8775/a?b#c", "http", "localhost", 8775, 8775},
                    CasUrl{"https://localhost/", "https", "localhost", std::nullopt, 443},
                    CasUrl{"http://localhost", "http", "localhost", std::nullopt, 80},
                    CasUrl{"http://localhost:/", "http", "localhost", std::nullopt, 80},
                    CasUrl{"http://localhost:08775/", "http", "localhost", 8775, 8775},
                    CasUrl{"http://127.0.0.1:8775/", "http", "127.0.0.1", 8775, 8775},
                    CasUrl{"http://[::1]:8775/", "http", "[::1]", 8775, 8775},
                    // The user information ends at the last "@".
                    CasUrl{"http://evil.test:1@localhost:8775/", "http", "localhost", 8775, 8775},
                    // "?" and "#" end the authority before any "@".
                    CasUrl{"http://evil.test?@localhost:8775/", "http", "evil.test", std::nullopt, 80},
                    CasUrl{"http://evil.test#@localhost:8775/", "http", "evil.test", std::nullopt, 80},
                    // In web schemes "\" is a "/", and the slashes before the host are optional.
                    CasUrl{"http://evil.test\\@localhost:8775/", "http", "evil.test", std::nullopt, 80},
                    CasUrl{"http:\\\\localhost:8775\\x", "http", "localhost", 8775, 8775},
                    CasUrl{"http:localhost:8775", "http", "localhost", 8775, 8775},
                    CasUrl{"http:///localhost:8775/", "http", "localhost", 8775, 8775},
                    // Surrounding blanks are dropped, tabs and line breaks removed.
                    CasUrl{"  http://local\thost:8775/\n", "http", "localhost", 8775, 8775},
                    CasUrl{"ostrel-app://ecran.invalid/index.html?m=1", "ostrel-app", "ecran.invalid", std::nullopt,
                           std::nullopt},
                    // Hosts of other schemes keep their case.
                    CasUrl{"ostrel-app://Ecran.Invalid/", "ostrel-app", "Ecran.Invalid", std::nullopt, std::nullopt},
                    CasUrl{"file:///etc/passwd", "file", "", std::nullopt, std::nullopt},
                    CasUrl{"mailto:a@b.test", "mailto", std::nullopt, std::nullopt, std::nullopt},
                    CasUrl{"about:blank", "about", std::nullopt, std::nullopt, std::nullopt},
                    CasUrl{"ftp://h.test/", "ftp", "h.test", std::nullopt, 21}),
    ostrel::essais::nommer_par(&CasUrl::texte));

class UrlRefusee : public testing::TestWithParam<const char*> {};

TEST_P(UrlRefusee, NEstPasUneAdresseAbsolue) { EXPECT_FALSE(analyser_url(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Textes, UrlRefusee,
                         testing::Values("", "/index.html", "tableau", "1http://x/", "ht tp://x/", "http://",
                                         "http:", "http:///", "http://:8775/", "http://localhost:65536/",
                                         "http://localhost:87a5/", "http://local host/", "http://a:b:8775/",
                                         "http://local%68ost/", "http://[::1/", "http://<x>/", "https://a|b/"),
                         ostrel::essais::NomDuCas{});

// A later launch's arguments: the addresses of the registered schemes, whatever their letter case,
// and nothing else (options, paths, a scheme that only starts like one, no scheme at all).
TEST(LiensDesSchemas, GardeLesAdressesDesSchemasInscrits) {
  const std::vector<std::string> arguments{"--cache",         "ostrel://ouvrir/1", "OSTREL:x",
                                           "ostrel-app://e/", "C:\\chemin",        "ostrel",
                                           "1ostrel://x",     "https://ostrel/",   "Ostrel+x:y"};
  EXPECT_EQ(liens_des_schemas(arguments, {"ostrel"}), (std::vector<std::string>{"ostrel://ouvrir/1", "OSTREL:x"}));
  EXPECT_EQ(liens_des_schemas(arguments, {"OSTREL+X"}), std::vector<std::string>{"Ostrel+x:y"});
  EXPECT_TRUE(liens_des_schemas(arguments, {}).empty());
}

}  // namespace
}  // namespace ostrel
