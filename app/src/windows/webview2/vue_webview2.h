#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commun/resultat.h"
#include "plateforme/fenetre.h"
#include "windows/moteur_fenetres.h"
#include "windows/webview2/com_webview2.h"

namespace ostrel::plateforme_windows {

// What the engine tells of the main frame's page (UI thread).
struct SuiviVue {
  std::function<void(std::optional<std::string> adresse)> adresse;
  // A navigation the rule let through starts loading; the document has loaded (or failed to).
  std::function<void()> debut_chargement;
  std::function<void()> fin_chargement;
  // One of the engine's processes failed: which, and the engine's reason and exit code as a text.
  std::function<void(COREWEBVIEW2_PROCESS_FAILED_KIND genre, const std::string& raison)> panne;
};

// The shell's side of one webview, whatever holds it: the scripts, the built-in pages, the
// navigation rule, the page's calls and boxes of every frame, the downloads, and what the engine
// tells of the page. UI thread.
class VueWebView2 {
 public:
  // Failure: which handler could not be added, with the system's text.
  static Resultat<std::unique_ptr<VueWebView2>> brancher(ComPtr<ICoreWebView2> vue,
                                                         ComPtr<ICoreWebView2Environment> environnement,
                                                         const plateforme::ReglagesFenetre& reglages,
                                                         const ContexteFenetreWindows& contexte, SuiviVue suivi);
  ~VueWebView2();
  VueWebView2(const VueWebView2&) = delete;
  VueWebView2& operator=(const VueWebView2&) = delete;

  // Navigates once the engine has added the document scripts, so that the first document gets the
  // bridge: until then the last address asked for waits.
  void charger(const std::string& adresse);
  void executer_script(const std::string& script);

 private:
  struct Etat {
    ComPtr<ICoreWebView2> vue;  // reset with this object
    bool scripts_inscrits = false;
    std::optional<std::string> en_attente;
  };

  explicit VueWebView2(ComPtr<ICoreWebView2> vue);

  ComPtr<ICoreWebView2> vue_;
  // Shared with the completion handler of the scripts, which may run after this object is gone.
  std::shared_ptr<Etat> etat_;
};

// The text of a process failure: the engine's reason and exit code, when it gives them.
std::string raison_panne(ICoreWebView2ProcessFailedEventArgs* panne);

}  // namespace ostrel::plateforme_windows
