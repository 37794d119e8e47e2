#include "plateforme/windows/webview2/scripts_page.h"

#include <memory>

#include "plateforme/windows/webview2/canal_page.h"
#include "plateforme/windows/webview2/com_webview2.h"

namespace ostrel::plateforme_windows {

std::string script_cadre_principal(const std::string& script) {
  return "if (window === window.top) {\n" + script + "\n}";
}

// The channel is taken once, so a page that replaces window.chrome later changes nothing. Each
// call waits for the answer that carries its number; a refusal rejects with its text.
std::string script_cadres(std::string_view nom_pont) {
  const std::string nom(nom_pont);
  return std::string(R"JS((function () {
  const canal = window.chrome && window.chrome.webview;
  if (!canal || window[")JS") + nom + R"JS("]) return;
  const attentes = new Map();
  let suivant = 0;
  canal.addEventListener("message", (evenement) => {
    const m = evenement.data;
    if (!m || m.)JS" + CLE_GENRE + R"JS( !== ")JS" + GENRE_REPONSE + R"JS(" || !attentes.has(m.id)) return;
    const attente = attentes.get(m.id);
    attentes.delete(m.id);
    if (m.succes) attente.resoudre(m.contenu);
    else attente.rejeter(m.contenu);
  });
  const envoyer = (message) => new Promise((resoudre, rejeter) => {
    const id = ++suivant;
    attentes.set(id, { resoudre, rejeter });
    try {
      canal.postMessage(Object.assign(message, { id }));
    } catch (erreur) {
      attentes.delete(id);
      rejeter(erreur);
    }
  });
  Object.defineProperty(window, ")JS" + nom + R"JS(", { value: Object.freeze({
    invoke(commande, args) {
      return envoyer({ )JS" + CLE_GENRE + R"JS(: ")JS" + GENRE_COMMANDE + R"JS(", commande: String(commande),
                       arguments: args === undefined ? {} : args });
    },
  }) });
  const texte = (m) => (m === undefined ? "" : String(m));
  window.alert = function (m) {
    canal.postMessage({ )JS" + CLE_GENRE + R"JS(: ")JS" + GENRE_ALERTE + R"JS(", texte: texte(m) });
  };
  window.confirm = function (m) {
    return envoyer({ )JS" + CLE_GENRE + R"JS(: ")JS" + GENRE_CONFIRMATION + R"JS(", texte: texte(m) })
      .then((oui) => oui === true);
  };
})();)JS";
}

HRESULT inscrire_scripts(ICoreWebView2* vue, const std::string& script_principal, std::string_view nom_pont,
                         std::function<void()> inscrits) {
  auto restants = std::make_shared<int>(script_principal.empty() ? 1 : 2);
  // The engine calls back with the script's identifier, which nothing here removes.
  const auto ajouter = [vue, restants, inscrits = std::move(inscrits)](const std::string& script) {
    return vue->AddScriptToExecuteOnDocumentCreated(
        en_utf16(script).c_str(),
        gestionnaire<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
            [restants, inscrits](HRESULT, LPCWSTR) {
              if (--*restants == 0 && inscrits) inscrits();
            })
            .Get());
  };
  // Scripts run in the order they were added: the main frame's script finds the bridge.
  if (const HRESULT resultat = ajouter(script_cadres(nom_pont)); FAILED(resultat) || script_principal.empty())
    return resultat;
  return ajouter(script_cadre_principal(script_principal));
}

}  // namespace ostrel::plateforme_windows
