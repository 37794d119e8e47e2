#include "windows/webview2/scripts_page.h"

#include <memory>

#include "windows/webview2/com_webview2.h"
#include "windows/webview2/textes_scripts.h"

namespace ostrel::plateforme_windows {

HRESULT inscrire_scripts(ICoreWebView2* vue, const std::string& script_principal, std::function<void()> inscrits) {
  const auto scripts = scripts_documents(script_principal);
  auto restants = std::make_shared<std::size_t>(scripts.size());
  // The engine calls back with the script's identifier, which nothing here removes.
  const auto ajouter = [vue, restants, inscrits = std::move(inscrits)](const std::string& script) {
    return vue->AddScriptToExecuteOnDocumentCreated(
        en_utf16(script).c_str(), gestionnaire<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
                                      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                                      [restants, inscrits](HRESULT, LPCWSTR) {
                                        if (--*restants == 0 && inscrits) inscrits();
                                      })
                                      .Get());
  };
  // Scripts run in the order they were added: the main frame's script finds the bridge.
  for (const auto& script : scripts)
    if (const HRESULT resultat = ajouter(script); FAILED(resultat)) return resultat;
  return S_OK;
}

}  // namespace ostrel::plateforme_windows
