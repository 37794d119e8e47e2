#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commun/resultat.h"
#include "plateforme/fenetre_commune.h"
#include "windows/cadre_fenetre.h"
#include "windows/moteur_fenetres.h"
#include "windows/webview2/vue_webview2.h"

namespace ostrel::plateforme_windows {

// Starts making an environment of the engine; the handler receives it (chargeur_webview2.h).
using CreationEnvironnement = std::function<HRESULT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* fini)>;

// A top-level window holding one WebView2 controller over its whole inner area. Sizes are logical
// pixels, scaled by the window's monitor DPI. The controller is told the window's visibility.
class FenetreWebView2 final : public plateforme::FenetreCommune {
 public:
  // UI thread: waits, dispatching messages, until the engine is ready, within a bound. The
  // window, or why it could not be made.
  static Resultat<std::unique_ptr<FenetreWebView2>> creer(const plateforme::ReglagesFenetre& reglages,
                                                          ContexteFenetreWindows contexte,
                                                          CreationEnvironnement creer_environnement);
  ~FenetreWebView2() override;
  FenetreWebView2(const FenetreWebView2&) = delete;
  FenetreWebView2& operator=(const FenetreWebView2&) = delete;

  HWND poignee() const { return fenetre_.get(); }

 private:
  FenetreWebView2(const plateforme::ReglagesFenetre& reglages, ContexteFenetreWindows contexte,
                  CreationEnvironnement creer_environnement);

  void confier_a_ui(std::function<void()> travail) override;
  void moteur_desminimiser() override;
  void moteur_afficher() override;
  void moteur_donner_focus() override;
  void moteur_cacher() override;
  void moteur_charger(const std::string& adresse) override;
  void moteur_executer(const std::string& script) override;
  // After the browser process exited, the environment and controller made again first.
  void moteur_reprendre(const std::string& adresse) override;

  // Makes the environment, the window on first use, the controller and the view, with the same
  // settings each time; `fini` receives the failure's text, empty on success. Completion handlers
  // that run once this object is gone do nothing.
  void demarrer_moteur(std::function<void(const std::string& echec)> fini);
  std::string brancher(ComPtr<ICoreWebView2Environment> environnement, ComPtr<ICoreWebView2Controller> controleur);
  void abandonner_moteur();
  // From the engine's handler: queued after it (`FilUi::executer_apres`), so that the engine is not
  // closed or made again from within its own handler.
  void panne(COREWEBVIEW2_PROCESS_FAILED_KIND genre, const std::string& raison);
  void suivre_panne(COREWEBVIEW2_PROCESS_FAILED_KIND genre, const std::string& raison);
  void montrer_vue(bool visible);

  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT traiter(UINT message, WPARAM wparam, LPARAM lparam);
  // The window's size for an inner size in logical pixels, at its DPI.
  SIZE taille_exterieure(int largeur, int hauteur) const;
  void ajuster_vue();

  ContexteFenetreWindows contexte_;
  CreationEnvironnement creer_environnement_;
  std::shared_ptr<FenetreWebView2*> vivante_;
  ComPtr<ICoreWebView2Controller> controleur_;
  std::unique_ptr<VueWebView2> vue_;
  IconesFenetre icones_;
  // Last: the window goes first, before the engine objects and icons it shows.
  plateforme_windows::PoigneeFenetre fenetre_;
};

}  // namespace ostrel::plateforme_windows
