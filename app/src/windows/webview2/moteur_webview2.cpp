#include "windows/webview2/moteur_webview2.h"

#include "windows/webview2/chargeur_webview2.h"
#include "windows/webview2/fenetre_webview2.h"

namespace ostrel::plateforme_windows {

MoteurWebView2::MoteurWebView2(std::filesystem::path dossier_programme)
    : dossier_programme_(std::move(dossier_programme)) {}

MoteurWebView2::~MoteurWebView2() = default;

std::unique_ptr<plateforme::Fenetre> MoteurWebView2::creer(const plateforme::ReglagesFenetre& reglages,
                                                           ContexteFenetreWindows contexte) {
  if (!chargeur_) chargeur_ = std::make_unique<ChargeurWebView2>(dossier_programme_);
  const auto dossier_donnees = contexte.dossier_donnees;
  return std::make_unique<FenetreWebView2>(
      reglages, std::move(contexte),
      [chargeur = chargeur_.get(), dossier_donnees](ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* fini) {
        return chargeur->creer_environnement(dossier_donnees, fini);
      });
}

}  // namespace ostrel::plateforme_windows
