#pragma once

#include <WebView2.h>

#include <functional>
#include <string>

namespace ostrel::plateforme_windows {

// Adds the scripts of textes_scripts.h `scripts_documents` to every document of `vue`, in their
// order. The engine adds them later: `inscrits` runs once every completion handler has (whatever
// their result). The first failure's HRESULT.
HRESULT inscrire_scripts(ICoreWebView2* vue, const std::string& script_principal, std::function<void()> inscrits);

}  // namespace ostrel::plateforme_windows
