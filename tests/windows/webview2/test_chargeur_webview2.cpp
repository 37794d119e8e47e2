// The real loader path under Wine, which has no WebView2 runtime: creating a window fails with a
// French reason, never a crash.
#include <filesystem>

#include <gtest/gtest.h>

#include "banc_webview2.h"
#include "outils_essais.h"
#include "windows/webview2/moteur_webview2.h"

namespace ostrel::essais_webview2 {
namespace {

// The reason `creer` gives for a program folder holding `avec_chargeur`'s loader.
std::string raison_de_creer(const std::filesystem::path& dossier_programme) {
  plateforme_windows::FilUi ui = plateforme_windows::FilUi::creer().valeur();
  DialoguesEssai dialogues;
  const plateforme_windows::Ressources ressources;
  essais_windows::DossierEssai donnees;
  plateforme_windows::MoteurWebView2 moteur(dossier_programme);
  plateforme::ReglagesFenetre reglages;
  reglages.etiquette = "principale";
  reglages.titre = "Ostrel";
  const auto faite = moteur.creer(reglages, {.ui = ui,
                                             .ressources = ressources,
                                             .sur_fermeture = {},
                                             .sur_appel = {},
                                             .dialogues = dialogues,
                                             .dossier_donnees = donnees.chemin()});
  return faite ? "aucune erreur" : faite.texte();
}

TEST(webview2Chargeur, SansLaDllDuChargeurLaRaisonLaNomme) {
  essais_windows::DossierEssai programme;
  const auto raison = raison_de_creer(programme.chemin());
  EXPECT_TRUE(raison.starts_with("Chargeur de WebView2 introuvable (")) << raison;
  EXPECT_NE(raison.find("WebView2Loader.dll) : "), std::string::npos) << raison;
}

TEST(webview2Chargeur, SansRuntimeInstalleLaRaisonLeDit) {
  essais_windows::DossierEssai programme;
  std::filesystem::copy_file(OSTREL_CHARGEUR_WEBVIEW2, programme.chemin() / "WebView2Loader.dll");
  const auto raison = raison_de_creer(programme.chemin());
  EXPECT_TRUE(raison.starts_with("Le runtime WebView2 n'est pas installé sur cet ordinateur (")) << raison;
}

}  // namespace
}  // namespace ostrel::essais_webview2
