#pragma once

#include <functional>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace ostrel::plateforme_linux {

// Lets WebDriver drive `contexte` (the "--automation" switch of test builds): a session gets
// the view `vue_pilotee` gives, never a new one.
void autoriser_automatisation(WebKitWebContext* contexte, std::function<WebKitWebView*()> vue_pilotee);

}  // namespace ostrel::plateforme_linux
