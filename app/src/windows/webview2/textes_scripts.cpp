#include "windows/webview2/textes_scripts.h"

#include "commun/configuration.h"
#include "windows/webview2/protocole_canal.h"

namespace ostrel::plateforme_windows {
namespace {

std::string script_cadre_principal(const std::string& script) {
  return "if (window === window.top) {\n" + script + "\n}";
}

// The channel is taken once, so a page that replaces window.chrome later changes nothing. Each
// call waits for the answer that carries its number; a refusal rejects with its text.
std::string script_cadres() {
  const std::string nom(configuration::NOM_PONT_INVOCATION);
  return std::string(R"JS((function () {
  const canal = window.chrome && window.chrome.webview;
  if (!canal || window[")JS") +
         nom + R"JS("]) return;
  const attentes = new Map();
  let suivant = 0;
  canal.addEventListener("message", (evenement) => {
    const m = evenement.data;
    if (!m || m.)JS" +
         CLE_GENRE + R"JS( !== ")JS" + GENRE_REPONSE + R"JS(" || !attentes.has(m.id)) return;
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
  Object.defineProperty(window, ")JS" +
         nom + R"JS(", { value: Object.freeze({
    invoke(commande, args) {
      return envoyer({ )JS" +
         CLE_GENRE + R"JS(: ")JS" + GENRE_COMMANDE + R"JS(", commande: String(commande),
                       arguments: args === undefined ? {} : args });
    },
  }) });
  const texte = (m) => (m === undefined ? "" : String(m));
  window.alert = function (m) {
    canal.postMessage({ )JS" +
         CLE_GENRE + R"JS(: ")JS" + GENRE_ALERTE + R"JS(", texte: texte(m) });
  };
  window.confirm = function (m) {
    return envoyer({ )JS" +
         CLE_GENRE + R"JS(: ")JS" + GENRE_CONFIRMATION + R"JS(", texte: texte(m) })
      .then((oui) => oui === true);
  };
})();)JS";
}

}  // namespace

std::vector<std::string> scripts_documents(const std::string& script_principal) {
  std::vector<std::string> scripts{script_cadres()};
  if (!script_principal.empty()) scripts.push_back(script_cadre_principal(script_principal));
  return scripts;
}

}  // namespace ostrel::plateforme_windows
