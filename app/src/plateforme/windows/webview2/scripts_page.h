#pragma once

#include <WebView2.h>

#include <functional>
#include <string>
#include <string_view>

namespace ostrel::plateforme_windows {

// The scripts that every document of a webview gets at its creation, before its own scripts: in
// every frame, the invoke bridge under `nom_pont` and the native window.alert and window.confirm,
// both over the page's message channel (canal_page.h); then `script_principal` in the main frame
// only (the engine adds its scripts to every frame: this one is wrapped in a test of the frame).
// The engine adds them later: `inscrits` runs once every completion handler has (whatever their
// result). The first failure's HRESULT.
HRESULT inscrire_scripts(ICoreWebView2* vue, const std::string& script_principal, std::string_view nom_pont,
                         std::function<void()> inscrits);

// The parts, for the tests.
std::string script_cadre_principal(const std::string& script);
std::string script_cadres(std::string_view nom_pont);

}  // namespace ostrel::plateforme_windows
