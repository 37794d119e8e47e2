#include <gtest/gtest.h>

#include "application/commandes_page.h"
#include "commun/configuration.h"
#include "doublures/plateforme.h"

namespace ostrel {
namespace {

// A command granted like the shell's own: to the main window's built-in page and to the
// dashboard on its default port. It echoes the arguments it received.
class AppelsDePage : public testing::Test {
 protected:
  AppelsDePage() {
    commandes_.ajouter("essai", {{{configuration::ETIQUETTE_PRINCIPALE, PageIntegree{}},
                                  {configuration::ETIQUETTE_PRINCIPALE, MOTIF_TABLEAU}},
                                 {},
                                 [this](Application& app, const nlohmann::json& arguments) {
                                   EXPECT_EQ(&app, &f_.app);
                                   recus_.push_back(arguments);
                                   return Resultat<std::string>(arguments.dump());
                                 }});
    commandes_.ajouter("integree", {{{configuration::ETIQUETTE_PRINCIPALE, PageIntegree{}}},
                                    {"message"},
                                    [](Application&, const nlohmann::json&) { return Resultat<std::string>("null"); }});
  }

  Resultat<std::string> appeler(std::string commande, std::string origine, bool page_integree = false,
                                std::string arguments = "{}",
                                std::string fenetre = configuration::ETIQUETTE_PRINCIPALE) {
    return traiter_appel(
        f_.app, commandes_,
        {std::move(commande), std::move(fenetre), std::move(origine), page_integree, std::move(arguments)});
  }

  test::FausseApplication f_;
  CommandesPage commandes_;
  std::vector<nlohmann::json> recus_;
};

void attendre_echec(const Resultat<std::string>& reponse, const std::string& texte) {
  ASSERT_FALSE(reponse);
  EXPECT_EQ(reponse.texte(), texte);
}

TEST_F(AppelsDePage, NomInconnuOuDeCasseDifferente) {
  attendre_echec(appeler("inconnue", "", true), "Command inconnue not found");
  attendre_echec(appeler("Essai", "", true), "Command Essai not found");
  attendre_echec(appeler("", "", true), "Command  not found");
  EXPECT_TRUE(recus_.empty());
}

TEST_F(AppelsDePage, PagesAdmises) {
  for (auto [origine, integree] :
       std::vector<std::pair<std::string, bool>>{{"ostrel-app://ecran.invalid", true},
                                                 {"http://localhost:8775", false},
                                                 {"http://LOCALHOST:8775", false},
                                                 {"http://localhost:8775/offres?x=1", false}}) {
    const auto reponse = appeler("essai", origine, integree, R"({"message":{"action":"demarrer"}})");
    ASSERT_TRUE(reponse) << origine << " : " << reponse.texte();
    EXPECT_EQ(reponse.valeur(), R"({"message":{"action":"demarrer"}})");
  }
  EXPECT_EQ(recus_.size(), 4u);
}

TEST_F(AppelsDePage, PagesRefusees) {
  for (const char* origine :
       {"http://localhost:8776", "http://127.0.0.1:8775", "null", "", "https://localhost:8775", "http://localhost",
        "ws://localhost:8775", "http://evil.test\\@localhost:8775", "ostrel-app://ecran.invalid"})
    attendre_echec(appeler("essai", origine), "Command essai not allowed by ACL");
  // The right page in another window, and a remote page on a command granted to the built-in page only.
  attendre_echec(appeler("essai", "", true, "{}", "autre"), "Command essai not allowed by ACL");
  attendre_echec(appeler("integree", "http://localhost:8775"), "Command integree not allowed by ACL");
  EXPECT_TRUE(recus_.empty());
}

TEST_F(AppelsDePage, Arguments) {
  EXPECT_EQ(appeler("essai", "", true, "").valeur(), "{}");
  EXPECT_EQ(appeler("essai", "", true, "null").valeur(), "null");
  attendre_echec(appeler("essai", "", true, "{message:"), "invalid args for command essai");
  EXPECT_TRUE(appeler("integree", "", true, R"({"message":null})"));
  attendre_echec(appeler("integree", "", true, "{}"), "command integree missing required key message");
  attendre_echec(appeler("integree", "", true, "[]"), "command integree missing required key message");
  EXPECT_EQ(recus_.size(), 2u);
}

}  // namespace
}  // namespace ostrel
