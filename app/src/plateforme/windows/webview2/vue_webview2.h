#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commun/resultat.h"
#include "plateforme/fenetre.h"
#include "plateforme/windows/moteur_fenetres.h"
#include "plateforme/windows/webview2/com_webview2.h"

namespace ostrel::plateforme_windows {

// The shell's side of one webview, whatever holds it: the scripts, the built-in pages, the
// navigation rule, the page's calls and boxes of every frame, the downloads, and the address
// shown. UI thread, but `adresse`.
class VueWebView2 {
 public:
  // Failure: which handler could not be added, with the system's text.
  static Resultat<std::unique_ptr<VueWebView2>> brancher(ComPtr<ICoreWebView2> vue,
                                                         ComPtr<ICoreWebView2Environment> environnement,
                                                         const plateforme::ReglagesFenetre& reglages,
                                                         const ContexteFenetreWindows& contexte);

  void charger(const std::string& adresse);
  // While a document loads, kept until it has loaded, so that it reaches the new document's
  // functions.
  void executer_script(const std::string& script);
  // Any thread: the address last reported, nothing before the first one.
  std::optional<std::string> adresse() const;

 private:
  struct Etat {
    mutable std::mutex mutex;
    std::optional<std::string> adresse;
    // UI thread.
    bool chargement = false;
    std::vector<std::string> scripts_en_attente;
  };

  explicit VueWebView2(ComPtr<ICoreWebView2> vue);

  ComPtr<ICoreWebView2> vue_;
  // Shared with the handlers that follow it, which may outlive this object in the engine.
  std::shared_ptr<Etat> etat_;
};

}  // namespace ostrel::plateforme_windows
