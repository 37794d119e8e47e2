#pragma once

#include <functional>
#include <string>

#include "commun/resultat.h"
#include "plateforme/coquille.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace ostrel::plateforme_linux {

// The invoke bridge: pages call commands through the `invoke` of the global object named
// configuration::NOM_PONT_INVOCATION, which POSTs to the "ostrel-ipc" scheme; the request's Origin
// header names the calling frame.
class PontAppels {
 public:
  struct Reglages {
    // The serialised origin of the shell's own built-in page.
    std::string origine_integree;
    // The label of the window showing `vue`, empty when none does.
    std::function<std::string(WebKitWebView* vue)> etiquette_de_vue;
  };

  explicit PontAppels(Reglages reglages);

  // Serves the scheme in `contexte` for as long as this object lives.
  void inscrire(WebKitWebContext* contexte);
  // Receives every call, on the UI thread.
  void traiter_avec(std::function<Resultat<std::string>(const plateforme::AppelPage&)> gestionnaire);

  // The page-side script that defines the bridge.
  static std::string script();

 private:
  void servir(WebKitURISchemeRequest* requete) const;

  Reglages reglages_;
  std::function<Resultat<std::string>(const plateforme::AppelPage&)> gestionnaire_;
};

}  // namespace ostrel::plateforme_linux
