// The glue of the WebView2 window engine against doubles of the SDK's interfaces: what the engine
// is asked to do with navigations, new windows, the built-in pages, the scripts and downloads.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "banc_webview2.h"
#include "commun/configuration.h"
#include "outils/noms_cas.h"
#include "outils_essais.h"
#include "windows/ouvreur_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_webview2 {
namespace {

using plateforme_windows::en_utf8;

struct CasNavigation {
  const wchar_t* uri;
  bool chargee;
  // Handed to the system's default handler.
  const char* confiee;
};
void PrintTo(const CasNavigation& cas, std::ostream* sortie) { *sortie << en_utf8(cas.uri); }

class webview2Navigation : public testing::TestWithParam<CasNavigation> {};

TEST_P(webview2Navigation, LaReglePortableDecideDuCadrePrincipal) {
  BancVue banc;
  const auto& cas = GetParam();
  EXPECT_EQ(!banc.naviguer(cas.uri)->annulee, cas.chargee);
  if (*cas.confiee)
    EXPECT_EQ(banc.fausse.ouvreur.adresses, std::vector<std::string>{cas.confiee});
  else
    EXPECT_TRUE(banc.fausse.ouvreur.adresses.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, webview2Navigation,
                         testing::Values(CasNavigation{L"https://ostrel.invalid/index.html?m=%7B%7D", true, ""},
                                         CasNavigation{L"http://LOCALHOST:8775/offres", true, ""},
                                         CasNavigation{L"about:blank", true, ""},
                                         // Loaded with no request: the main frame's navigation is decided all the same.
                                         CasNavigation{L"about:srcdoc", false, ""},
                                         CasNavigation{L"about:foo", false, ""},
                                         CasNavigation{L"http://localhost:8776/", false, "http://localhost:8776/"},
                                         CasNavigation{L"https://example.org/a", false, "https://example.org/a"},
                                         CasNavigation{L"mailto:rh@example.org", false, "mailto:rh@example.org"},
                                         CasNavigation{L"file:///C:/windows/win.ini", false, ""}),
                         ostrel::essais::nommer_par(&CasNavigation::uri));

TEST(webview2Fenetres, UneNouvelleFenetreNestJamaisOuverteEtSonAdresseEstConfiee) {
  BancVue banc;
  for (const auto* uri : {L"https://example.org/offre", L"ftp://example.org/"}) {
    auto demande = faire<NouvelleFenetreEssai>(uri);
    banc.vue->nouvelle_fenetre->Invoke(banc.vue.Get(), demande.Get());
    EXPECT_TRUE(demande->traitee);
    EXPECT_FALSE(demande->fenetre_donnee);
  }
  EXPECT_EQ(banc.fausse.ouvreur.adresses, std::vector<std::string>{"https://example.org/offre"});
  EXPECT_TRUE(banc.suivi.empty());
}

struct CasRessource {
  const wchar_t* uri;
  int statut;
  const wchar_t* entetes;
  const char* corps;
};
void PrintTo(const CasRessource& cas, std::ostream* sortie) { *sortie << en_utf8(cas.uri); }

class webview2Ressources : public testing::TestWithParam<CasRessource> {};

TEST_P(webview2Ressources, LesPagesIntegreesSontServiesDeLaMemoire) {
  BancVue banc;
  ASSERT_EQ(banc.vue->filtres.size(), 1u);
  EXPECT_EQ(banc.vue->filtres[0].first, L"https://ostrel.invalid/*");
  EXPECT_EQ(banc.vue->filtres[0].second, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);

  const auto& cas = GetParam();
  auto demande = faire<DemandeRessourceEssai>(cas.uri);
  banc.vue->ressources->Invoke(banc.vue.Get(), demande.Get());
  ASSERT_EQ(banc.environnement->reponses.size(), 1u);
  const auto& reponse = banc.environnement->reponses[0];
  EXPECT_EQ(reponse.statut, cas.statut);
  EXPECT_EQ(reponse.entetes, cas.entetes);
  EXPECT_EQ(reponse.corps, cas.corps);
  EXPECT_EQ(demande->reponse.Get(), reponse.objet.Get());
}

INSTANTIATE_TEST_SUITE_P(Cas, webview2Ressources,
                         testing::Values(CasRessource{L"https://ostrel.invalid/index.html", 200,
                                                      L"Content-Type: text/html; charset=utf-8",
                                                      "<p>\xC3\x89"
                                                      "cran</p>"},
                                         CasRessource{L"https://ostrel.invalid/index.html?m=%7B%22ecran%22%3A1%7D#x",
                                                      200, L"Content-Type: text/html; charset=utf-8",
                                                      "<p>\xC3\x89"
                                                      "cran</p>"},
                                         CasRessource{L"https://ostrel.invalid/absente.html", 404, L"", ""}),
                         ostrel::essais::nommer_par(&CasRessource::uri));

TEST(webview2Scripts, LePontDuTableauNeTourneQueDansLeCadrePrincipal) {
  BancVue banc;
  ASSERT_EQ(banc.vue->scripts.size(), 2u);
  // First, for every frame: the invoke bridge and the boxes, which the bridge script needs.
  const auto cadres = en_utf8(banc.vue->scripts[0]);
  EXPECT_NE(cadres.find("\"" + std::string(configuration::NOM_PONT_INVOCATION) + "\""), std::string::npos);
  EXPECT_NE(cadres.find("window.alert ="), std::string::npos);
  EXPECT_NE(cadres.find("window.confirm ="), std::string::npos);
  EXPECT_EQ(cadres.find("window.__pont"), std::string::npos);
  EXPECT_FALSE(cadres.starts_with("if (window === window.top)"));
  // Then the bridge script, behind the main frame's test.
  EXPECT_EQ(en_utf8(banc.vue->scripts[1]), "if (window === window.top) {\nwindow.__pont = 1;\n}");
}

TEST(webview2Adresse, LAdresseEstCelleQueLeMoteurSignale) {
  BancVue banc;
  EXPECT_TRUE(banc.suivi.empty());
  banc.vue->source = L"http://localhost:8775/é";
  banc.vue->source_changee->Invoke(banc.vue.Get(), nullptr);
  EXPECT_EQ(banc.suivi, std::vector<std::string>{"adresse http://localhost:8775/\xC3\xA9"});
}

// What the window holds scripts for (plateforme/fenetre_commune.h): a load only starts with a
// navigation the rule let through, and ends with the engine's completion.
TEST(webview2Chargement, SeulUneNavigationPermiseCommenceUnChargement) {
  BancVue banc;
  EXPECT_TRUE(banc.naviguer(L"http://localhost:8775/")->annulee == false);
  EXPECT_TRUE(banc.naviguer(L"ftp://example.org/")->annulee);
  banc.vue->navigation_finie->Invoke(banc.vue.Get(), nullptr);
  banc.branchee->executer_script("apres();");
  EXPECT_EQ(banc.suivi, (std::vector<std::string>{"debut", "fin"}));
  EXPECT_EQ(banc.vue->executes, std::vector<std::wstring>{L"apres();"});
}

TEST(webview2Scripts, LaPremiereNavigationAttendQueLesScriptsSoientInscrits) {
  BancVue banc;
  banc.branchee->charger("https://ostrel.invalid/index.html");
  banc.branchee->charger("http://localhost:8775/");
  EXPECT_TRUE(banc.vue->navigations.empty());
  achever();
  EXPECT_EQ(banc.vue->navigations, std::vector<std::wstring>{L"http://localhost:8775/"});
  banc.branchee->charger("about:blank");
  EXPECT_EQ(banc.vue->navigations, (std::vector<std::wstring>{L"http://localhost:8775/", L"about:blank"}));
}

TEST(webview2Pannes, ChaquePanneEstSignaleeAvecSaRaisonEtSonCode) {
  BancVue banc;
  banc.vue->panne->Invoke(banc.vue.Get(), faire<PanneEssai>(COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED).Get());
  EXPECT_EQ(banc.suivi, std::vector<std::string>{"panne 6 plantage, code -1073741819"});
}

class webview2Telechargements : public testing::Test {
 protected:
  webview2Telechargements() { banc.fausse.dossiers.dossier_telechargements = dossier.chemin(); }

  ComPtr<DebutTelechargementEssai> commencer(const std::wstring& propose) {
    auto debut = faire<DebutTelechargementEssai>(propose);
    banc.vue->telechargement->Invoke(banc.vue.Get(), debut.Get());
    return debut;
  }

  essais_windows::DossierEssai dossier;
  BancVue banc;
};

TEST_F(webview2Telechargements, LaDestinationEstCelleDuGestionnaireEtLeFichierReussiEstMontre) {
  const auto premier = commencer(L"C:\\Temp\\rapport.pdf");
  const auto second = commencer(L"C:\\Temp\\rapport.pdf");
  EXPECT_TRUE(premier->traite);
  EXPECT_FALSE(premier->annule);
  EXPECT_EQ(premier->choisi, (dossier.chemin() / L"rapport.pdf").wstring());
  EXPECT_EQ(second->choisi, (dossier.chemin() / L"rapport 1.pdf").wstring());

  premier->operation->passer(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
  premier->operation->passer(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
  second->operation->passer(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED);
  EXPECT_EQ(banc.fausse.ouvreur.fichiers, std::vector<std::filesystem::path>{dossier.chemin() / L"rapport.pdf"});
  // The interrupted one leaves nothing under its name.
  EXPECT_FALSE(std::filesystem::exists(dossier.chemin() / L"rapport 1.pdf"));
}

TEST(webview2RefusTelechargement, UnTelechargementRefuseEstAnnule) {
  BancVue banc([](plateforme::EvenementTelechargement&) { return false; });
  auto debut = faire<DebutTelechargementEssai>(L"C:\\Temp\\rapport.pdf");
  banc.vue->telechargement->Invoke(banc.vue.Get(), debut.Get());
  EXPECT_TRUE(debut->annule);
  EXPECT_FALSE(debut->choisi);
  EXPECT_FALSE(debut->operation->changement);
}

// Work handed to this thread's UI loop and not run yet: a message waiting for the window through
// which FilUi takes work (ui_windows.cpp names its class so).
bool travail_en_attente() {
  HWND fil = nullptr;
  while ((fil = FindWindowExW(HWND_MESSAGE, fil, L"ostrel.fil-ui", nullptr)) != nullptr)
    if (GetWindowThreadProcessId(fil, nullptr) == GetCurrentThreadId()) {
      MSG message;
      return PeekMessageW(&message, fil, 0, 0, PM_NOREMOVE) != FALSE;
    }
  return false;
}

struct CasConfie {
  const char* nom;
  // Fires the handler, which hands the system an address or a file.
  void (*declencher)(BancVue& banc);
};
void PrintTo(const CasConfie& cas, std::ostream* sortie) { *sortie << cas.nom; }

// WebView2 advises against blocking or dispatching messages inside its event handlers, and the
// system's opener may do both: what a handler hands it waits in the UI thread's queue until the
// handler has returned (test_ouvreur_windows.cpp sees it run from there). The queued work is never
// run here: the bench's FilUi drops it, so no browser or Explorer window opens.
class webview2Ouvreur : public testing::TestWithParam<CasConfie> {
 protected:
  webview2Ouvreur() {
    banc.ouvreur = &ouvreur;
    banc.fausse.dossiers.dossier_telechargements = dossier.chemin();
  }

  essais_windows::DossierEssai dossier;
  BancVue banc;
  plateforme_windows::OuvreurWindows ouvreur{banc.ui};
};

TEST_P(webview2Ouvreur, CeQuUnGestionnaireConfieAuSystemeAttendQuIlAitRendu) {
  ASSERT_FALSE(travail_en_attente());
  GetParam().declencher(banc);
  EXPECT_TRUE(travail_en_attente());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, webview2Ouvreur,
    testing::Values(CasConfie{"navigation",
                              [](BancVue& banc) { EXPECT_TRUE(banc.naviguer(L"https://example.org/a")->annulee); }},
                    CasConfie{"nouvelle_fenetre",
                              [](BancVue& banc) {
                                banc.vue->nouvelle_fenetre->Invoke(
                                    banc.vue.Get(), faire<NouvelleFenetreEssai>(L"https://example.org/b").Get());
                              }},
                    CasConfie{"telechargement_fini",
                              [](BancVue& banc) {
                                auto debut = faire<DebutTelechargementEssai>(L"C:\\Temp\\rapport.pdf");
                                banc.vue->telechargement->Invoke(banc.vue.Get(), debut.Get());
                                debut->operation->passer(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
                              }}),
    [](const testing::TestParamInfo<CasConfie>& cas) { return std::string(cas.param.nom); });

}  // namespace
}  // namespace ostrel::essais_webview2
