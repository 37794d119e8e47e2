// The WebView2 window against doubles of the SDK's environment, controller and view, whose
// completion handlers run later from the message loop: the controller's visibility, the first
// navigation after the scripts, and what each kind of process failure leads to.
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "banc_webview2.h"
#include "outils/noms_cas.h"
#include "windows/texte_windows.h"
#include "windows/webview2/fenetre_webview2.h"

namespace ostrel::essais_webview2 {
namespace {

using plateforme_windows::en_utf8;
using plateforme_windows::FenetreWebView2;

constexpr const char* PAGE = "https://ostrel.invalid/index.html";
constexpr const wchar_t* PAGE_RETENUE = L"https://ostrel.invalid/index.html?m=%7B%7D";

struct BancFenetre {
  explicit BancFenetre(bool visible) {
    reglages.etiquette = "principale";
    reglages.titre = "Ostrel";
    reglages.largeur = 800;
    reglages.hauteur = 600;
    reglages.visible = visible;
    reglages.script_initialisation = "window.__pont = 1;";
    reglages.adresse_initiale = PAGE;
    plateforme_windows::ContexteFenetreWindows contexte{
        .ui = ui,
        .ressources = ressources,
        .sur_fermeture = {},
        .sur_appel = [](const plateforme::AppelPage&) { return Resultat<std::string>("null"); },
        .dialogues = dialogues,
        .dossier_donnees = {},
    };
    const auto creer = [this](ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* fini) {
      ++environnements;
      ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> gestionnaire(fini);
      plus_tard([this, gestionnaire] { gestionnaire->Invoke(S_OK, environnement.Get()); });
      return S_OK;
    };
    auto faite = FenetreWebView2::creer(reglages, contexte, creer);
    if (!faite) throw std::runtime_error(faite.texte());
    fenetre = std::move(faite).valeur();
  }
  ~BancFenetre() { achever(); }

  ControleurEssai& controleur(std::size_t rang) const { return *environnement->controleurs.at(rang).second.Get(); }
  void panne(COREWEBVIEW2_PROCESS_FAILED_KIND genre) const {
    auto& vue = *controleur(environnement->controleurs.size() - 1).vue.Get();
    vue.panne->Invoke(&vue, faire<PanneEssai>(genre).Get());
    achever();
  }

  plateforme_windows::FilUi ui = plateforme_windows::FilUi::creer().valeur();
  plateforme_windows::Ressources ressources;
  DialoguesEssai dialogues;
  plateforme::ReglagesFenetre reglages;
  ComPtr<EnvironnementEssai> environnement = faire<EnvironnementEssai>();
  int environnements = 0;
  std::unique_ptr<FenetreWebView2> fenetre;
};

TEST(webview2Fenetre, LaPremiereNavigationAttendLesScriptsDuDocument) {
  BancFenetre banc(true);
  auto& vue = *banc.controleur(0).vue.Get();
  EXPECT_EQ(vue.scripts.size(), 2u);
  EXPECT_TRUE(vue.navigations.empty());
  achever();
  EXPECT_EQ(vue.navigations, std::vector<std::wstring>{L"https://ostrel.invalid/index.html"});
}

TEST(webview2Fenetre, LaVueSaitSiSaFenetreSeVoit) {
  BancFenetre banc(false);
  auto& controleur = banc.controleur(0);
  ASSERT_FALSE(controleur.visibilites.empty());
  EXPECT_FALSE(controleur.visibilites.back());
  banc.fenetre->afficher();
  EXPECT_TRUE(controleur.visibilites.back());
  ShowWindow(banc.fenetre->poignee(), SW_MINIMIZE);
  EXPECT_FALSE(controleur.visibilites.back());
  banc.fenetre->desminimiser();
  EXPECT_TRUE(controleur.visibilites.back());
  banc.fenetre->cacher();
  EXPECT_FALSE(controleur.visibilites.back());
}

struct CasPanne {
  const char* nom;
  COREWEBVIEW2_PROCESS_FAILED_KIND genre;
  bool rechargee;
  bool recree;
};
void PrintTo(const CasPanne& cas, std::ostream* sortie) { *sortie << cas.nom; }

class webview2Pannes : public testing::TestWithParam<CasPanne> {};

TEST_P(webview2Pannes, ChaqueGenreDePanneMeneASaSuite) {
  const auto& cas = GetParam();
  BancFenetre banc(true);
  achever();
  banc.fenetre->retenir_reprise(en_utf8(PAGE_RETENUE));
  banc.panne(cas.genre);

  auto& premier = banc.controleur(0);
  EXPECT_EQ(premier.ferme, cas.recree);
  ASSERT_EQ(banc.environnement->controleurs.size(), cas.recree ? 2u : 1u);
  EXPECT_EQ(banc.environnements, cas.recree ? 2 : 1);
  auto attendues = std::vector<std::wstring>{L"https://ostrel.invalid/index.html"};
  if (cas.rechargee) attendues.push_back(PAGE_RETENUE);
  if (!cas.recree) {
    EXPECT_EQ(premier.vue->navigations, attendues);
    return;
  }
  // In the same window, with every setting of the first one, before it loads.
  const auto& [parent, second] = banc.environnement->controleurs[1];
  EXPECT_EQ(parent, banc.fenetre->poignee());
  auto& vue = *second->vue.Get();
  EXPECT_EQ(vue.scripts, premier.vue->scripts);
  EXPECT_EQ(vue.filtres, premier.vue->filtres);
  EXPECT_TRUE(vue.ressources && vue.navigation.size() == premier.vue->navigation.size() && vue.navigation_finie &&
              vue.nouvelle_fenetre && vue.source_changee && vue.message && vue.cadre_cree && vue.telechargement &&
              vue.panne);
  EXPECT_EQ(second->bornes.has_value(), premier.bornes.has_value());
  EXPECT_EQ(second->visibilites, std::vector<bool>{true});
  EXPECT_EQ(vue.navigations, std::vector<std::wstring>{PAGE_RETENUE});
}

INSTANTIATE_TEST_SUITE_P(
    Genres, webview2Pannes,
    testing::Values(CasPanne{"Navigateur", COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, true, true},
                    CasPanne{"Rendu", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, true, false},
                    CasPanne{"RenduBloque", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, true, false},
                    CasPanne{"Cadre", COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED, false, false},
                    CasPanne{"Graphique", COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED, false, false}),
    ostrel::essais::NomDuCas());

}  // namespace
}  // namespace ostrel::essais_webview2
