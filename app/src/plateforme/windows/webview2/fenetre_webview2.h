#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plateforme/fenetre.h"
#include "plateforme/windows/cadre_fenetre.h"
#include "plateforme/windows/moteur_fenetres.h"
#include "plateforme/windows/webview2/chargeur_webview2.h"
#include "plateforme/windows/webview2/vue_webview2.h"

namespace ostrel::plateforme_windows {

// A top-level window holding one WebView2 controller over its whole inner area. Sizes are logical
// pixels, scaled by the window's monitor DPI.
class FenetreWebView2 final : public plateforme::Fenetre {
 public:
  // UI thread: waits, dispatching messages, until the engine is ready, within a bound. Throws
  // std::runtime_error with the reason.
  FenetreWebView2(const plateforme::ReglagesFenetre& reglages, ContexteFenetreWindows contexte,
                  const ChargeurWebView2& chargeur, std::string_view nom_pont);
  ~FenetreWebView2() override;
  FenetreWebView2(const FenetreWebView2&) = delete;
  FenetreWebView2& operator=(const FenetreWebView2&) = delete;

  const std::string& etiquette() const override { return etiquette_; }
  void desminimiser() override;
  void afficher() override;
  void donner_focus() override;
  void cacher() override;
  void charger(const std::string& adresse) override;
  void executer_script(const std::string& script) override;
  std::optional<std::string> adresse() const override;

 private:
  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT traiter(UINT message, WPARAM wparam, LPARAM lparam);
  // The window's size for an inner size in logical pixels, at its DPI.
  SIZE taille_exterieure(int largeur, int hauteur) const;
  void ajuster_vue();
  template <typename F>
  void demander(F&& travail);

  std::string etiquette_;
  ContexteFenetreWindows contexte_;
  int largeur_min_;
  int hauteur_min_;
  ComPtr<ICoreWebView2Controller> controleur_;
  std::unique_ptr<VueWebView2> vue_;
  std::atomic<bool> detruite_{false};
  IconesFenetre icones_;
  // Last: the window goes first, before the engine objects and icons it shows.
  plateforme_windows::Fenetre fenetre_;
};

}  // namespace ostrel::plateforme_windows
