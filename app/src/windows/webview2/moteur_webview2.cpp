#include "windows/webview2/moteur_webview2.h"

#include "windows/webview2/chargeur_webview2.h"
#include "windows/webview2/fenetre_webview2.h"

namespace ostrel::plateforme_windows {

MoteurWebView2::MoteurWebView2(std::filesystem::path dossier_programme)
    : dossier_programme_(std::move(dossier_programme)) {}

MoteurWebView2::~MoteurWebView2() = default;

Resultat<std::unique_ptr<plateforme::Fenetre>> MoteurWebView2::creer(const plateforme::ReglagesFenetre& reglages,
                                                                     ContexteFenetreWindows contexte) {
  if (!chargeur_) {
    auto charge = ChargeurWebView2::creer(dossier_programme_);
    if (!charge) return charge.echec();
    chargeur_ = std::move(charge).valeur();
  }
  const auto dossier_donnees = contexte.dossier_donnees;
  auto fenetre = FenetreWebView2::creer(
      reglages, std::move(contexte),
      [chargeur = chargeur_.get(), dossier_donnees](ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* fini) {
        return chargeur->creer_environnement(dossier_donnees, fini);
      });
  if (!fenetre) return fenetre.echec();
  return std::unique_ptr<plateforme::Fenetre>(std::move(fenetre).valeur());
}

}  // namespace ostrel::plateforme_windows
