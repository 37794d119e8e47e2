#pragma once

#include <WebView2.h>

#include "windows/moteur_fenetres.h"

namespace ostrel::plateforme_windows {

// Serves `ressources` under SCHEMA_RESSOURCES://HOTE_RESSOURCES to every request of `vue`, of any
// resource kind, from memory (an unknown path is answered 404); nothing under that origin leaves
// the machine. No content security policy is added. `environnement` makes the responses. The
// first failure's HRESULT.
HRESULT servir_ressources(ICoreWebView2* vue, ICoreWebView2Environment* environnement, const Ressources& ressources);

}  // namespace ostrel::plateforme_windows
