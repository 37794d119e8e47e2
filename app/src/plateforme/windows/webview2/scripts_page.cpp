#include "plateforme/windows/webview2/scripts_page.h"

#include "plateforme/windows/webview2/com_webview2.h"
#include "plateforme/windows/webview2/textes_scripts.h"

namespace ostrel::plateforme_windows {

HRESULT inscrire_scripts(ICoreWebView2* vue, const std::string& script_principal) {
  // The engine calls back with the script's identifier, which nothing here removes.
  const auto ajouter = [vue](const std::string& script) {
    return vue->AddScriptToExecuteOnDocumentCreated(
        en_utf16(script).c_str(),
        gestionnaire<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, [](HRESULT, LPCWSTR) {})
            .Get());
  };
  // Scripts run in the order they were added: the main frame's script finds the bridge.
  for (const auto& script : scripts_documents(script_principal))
    if (const HRESULT resultat = ajouter(script); FAILED(resultat)) return resultat;
  return S_OK;
}

}  // namespace ostrel::plateforme_windows
