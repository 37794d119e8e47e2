#pragma once

#include <WebView2.h>

#include <string>

namespace ostrel::plateforme_windows {

// Adds the scripts of textes_scripts.h `scripts_documents` to every document of `vue`, in their
// order. The first failure's HRESULT.
HRESULT inscrire_scripts(ICoreWebView2* vue, const std::string& script_principal);

}  // namespace ostrel::plateforme_windows
