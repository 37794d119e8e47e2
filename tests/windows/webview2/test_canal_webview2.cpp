// The page's messages through the WebView2 glue: calls checked by the frame that made them, against
// the shell's permission table, and the native boxes of window.alert and window.confirm.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "banc_webview2.h"
#include "outils/noms_cas.h"
#include "outils_essais.h"
#include "windows/texte_windows.h"
#include "windows/webview2/canal_page.h"

namespace ostrel::essais_webview2 {
namespace {

using nlohmann::json;
using plateforme_windows::en_utf8;

std::vector<json> lire(const std::vector<std::wstring>& postes) {
  std::vector<json> messages;
  for (const auto& poste : postes) messages.push_back(json::parse(en_utf8(poste)));
  return messages;
}

json reponse(int id, bool succes, const json& contenu) {
  return {{"ostrel", "reponse"}, {"id", id}, {"succes", succes}, {"contenu", contenu}};
}

const wchar_t* const APPEL_DICTEE =
    LR"({"ostrel":"commande","id":3,"commande":"dictee","arguments":{"message":{"action":"arreter"}}})";

TEST(webview2Appels, UnAppelDuTableauPorteLOrigineDuCadrePrincipal) {
  BancVue banc;
  banc.recevoir(L"http://localhost:8775/offres?x=1", APPEL_DICTEE);
  ASSERT_EQ(banc.appels.size(), 1u);
  const auto& appel = banc.appels[0];
  EXPECT_EQ(appel.commande, "dictee");
  EXPECT_EQ(appel.etiquette_fenetre, "principale");
  EXPECT_EQ(appel.origine, "http://localhost:8775");
  EXPECT_FALSE(appel.page_integree);
  EXPECT_EQ(json::parse(appel.arguments_json), json::parse(R"({"message":{"action":"arreter"}})"));
  // Past the permission table: the answer is the command's own (no supervisor in this bench).
  const auto messages = lire(banc.vue->postes);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["id"], 3);
  EXPECT_NE(messages[0]["contenu"], "Command dictee not allowed by ACL");
}

TEST(webview2Appels, LaPageIntegreeEstReconnueASonOrigine) {
  BancVue banc;
  banc.recevoir(L"https://ostrel.invalid/index.html?m=%7B%7D",
                LR"({"ostrel":"commande","id":1,"commande":"reessayer"})");
  banc.recevoir(L"https://ostrel.invalid.example.org/index.html",
                LR"({"ostrel":"commande","id":2,"commande":"reessayer"})");
  ASSERT_EQ(banc.appels.size(), 2u);
  EXPECT_EQ(banc.appels[0].origine, "https://ostrel.invalid");
  EXPECT_TRUE(banc.appels[0].page_integree);
  EXPECT_EQ(banc.appels[1].origine, "https://ostrel.invalid.example.org");
  EXPECT_FALSE(banc.appels[1].page_integree);
  const auto messages = lire(banc.vue->postes);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0]["contenu"], "Command reessayer not allowed by ACL");
  EXPECT_EQ(messages[1], reponse(2, false, "Command reessayer not allowed by ACL"));
}

TEST(webview2Appels, UnAppelDUnCadreDUneAutreOrigineEstRefuseAuCadre) {
  BancVue banc;
  const auto cadre = banc.creer_cadre();
  ASSERT_TRUE(cadre->message);
  // The dashboard shows a frame of another site: its calls are its own origin's.
  banc.vue->source = L"http://localhost:8775/";
  cadre->message->Invoke(cadre.Get(), faire<MessageEssai>(L"https://pub.example.org/cadre", APPEL_DICTEE).Get());
  ASSERT_EQ(banc.appels.size(), 1u);
  EXPECT_EQ(banc.appels[0].origine, "https://pub.example.org");
  EXPECT_FALSE(banc.appels[0].page_integree);
  EXPECT_EQ(lire(cadre->postes), std::vector<json>{reponse(3, false, "Command dictee not allowed by ACL")});
  EXPECT_TRUE(banc.vue->postes.empty());
}

TEST(webview2Appels, UnMessageMalFormeEstIgnore) {
  BancVue banc;
  for (const auto* texte :
       {L"pas du json", L"[1]", L"\"commande\"", LR"({"commande":"dictee","id":1})",
        LR"({"ostrel":"commande","commande":"dictee"})", LR"({"ostrel":"commande","id":"1","commande":"dictee"})",
        LR"({"ostrel":"commande","id":1,"commande":5})", LR"({"ostrel":"reponse","id":1,"succes":true})",
        LR"({"ostrel":"alerte"})", LR"({"ostrel":"confirmation","id":1})"})
    banc.recevoir(L"http://localhost:8775/", texte);
  EXPECT_TRUE(banc.appels.empty());
  EXPECT_TRUE(banc.vue->postes.empty());
  EXPECT_TRUE(banc.dialogues.boites().empty());
}

struct CasOrigine {
  const char* adresse;
  const char* origine;
};
void PrintTo(const CasOrigine& cas, std::ostream* sortie) { *sortie << cas.adresse; }

class webview2Origine : public testing::TestWithParam<CasOrigine> {};

TEST_P(webview2Origine, LOrigineEstCelleDuDocument) {
  EXPECT_EQ(plateforme_windows::origine_serialisee(GetParam().adresse), GetParam().origine);
}

INSTANTIATE_TEST_SUITE_P(Cas, webview2Origine,
                         testing::Values(CasOrigine{"HTTP://LocalHost:8775/a?b#c", "http://localhost:8775"},
                                         CasOrigine{"http://localhost:80/", "http://localhost"},
                                         CasOrigine{"https://ostrel.invalid:443/index.html", "https://ostrel.invalid"},
                                         CasOrigine{"https://ostrel.invalid:8443/", "https://ostrel.invalid:8443"},
                                         CasOrigine{"about:blank", "null"},
                                         CasOrigine{"data:text/html,<p>x</p>", "null"},
                                         CasOrigine{"file:///C:/page.html", "null"}, CasOrigine{"", "null"}),
                         ostrel::essais::nommer_par(&CasOrigine::adresse));

TEST(webview2Boites, UneAlerteSAfficheHorsDuFilDeLInterfaceSansReponse) {
  BancVue banc;
  banc.recevoir(L"http://localhost:8775/", LR"({"ostrel":"alerte","texte":"Offre « envoyée »"})");
  ASSERT_TRUE(essais_windows::pomper_jusqu_a([&] { return !banc.dialogues.boites().empty(); }));
  const auto boite = banc.dialogues.boites()[0];
  EXPECT_EQ(boite.titre, "Ostrel");
  EXPECT_EQ(boite.message,
            "Offre \xC2\xAB envoy\xC3\xA9"
            "e \xC2\xBB");
  EXPECT_EQ(boite.accepter, "");
  EXPECT_NE(boite.fil, GetCurrentThreadId());
  EXPECT_TRUE(banc.vue->postes.empty());
}

class webview2Confirmation : public testing::TestWithParam<bool> {};

TEST_P(webview2Confirmation, LaPromesseRecoitLeChoixDeLaBoite) {
  BancVue banc;
  banc.dialogues.reponse = GetParam();
  const auto cadre = banc.creer_cadre();
  cadre->message->Invoke(cadre.Get(), faire<MessageEssai>(L"https://pub.example.org/",
                                                          LR"({"ostrel":"confirmation","id":9,"texte":"Supprimer ?"})")
                                          .Get());
  // The answer comes from the UI thread, once the box's thread has it.
  ASSERT_TRUE(essais_windows::pomper_jusqu_a([&] { return !cadre->postes.empty(); }));
  const auto boite = banc.dialogues.boites().at(0);
  EXPECT_EQ(boite.titre, "Ostrel");
  EXPECT_EQ(boite.message, "Supprimer ?");
  EXPECT_EQ(boite.accepter, "OK");
  EXPECT_EQ(boite.refuser, "Annuler");
  EXPECT_NE(boite.fil, GetCurrentThreadId());
  EXPECT_EQ(lire(cadre->postes), std::vector<json>{reponse(9, true, GetParam())});
  EXPECT_TRUE(banc.appels.empty());
}

INSTANTIATE_TEST_SUITE_P(Choix, webview2Confirmation, testing::Bool(), ostrel::essais::NomDuCas{});

}  // namespace
}  // namespace ostrel::essais_webview2
