#include "linux/pont_appels.h"

#include <webkit2/webkit2.h>

#include "commun/configuration.h"
#include "linux/connexion_signal.h"
#include "linux/requete_schema.h"

namespace ostrel::plateforme_linux {
namespace {

constexpr const char* SCHEMA_APPELS = "ostrel-ipc";
constexpr gsize TAILLE_MAX_APPEL = 16 * 1024 * 1024;

std::string lire_corps(WebKitURISchemeRequest* requete) {
  g_autoptr(GInputStream) flux = webkit_uri_scheme_request_get_http_body(requete);
  if (!flux) return {};
  std::string corps;
  char bloc[8192];
  while (corps.size() <= TAILLE_MAX_APPEL) {
    const gssize lus = g_input_stream_read(flux, bloc, sizeof bloc, nullptr, nullptr);
    if (lus <= 0) break;
    corps.append(bloc, static_cast<std::size_t>(lus));
  }
  return corps;
}

}  // namespace

PontAppels::PontAppels(Reglages reglages) : reglages_(std::move(reglages)) {}

void PontAppels::inscrire(WebKitWebContext* contexte) {
  webkit_web_context_register_uri_scheme(
      contexte, SCHEMA_APPELS, relais([](PontAppels& pont, WebKitURISchemeRequest* requete) { pont.servir(requete); }),
      this, nullptr);
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte);
  webkit_security_manager_register_uri_scheme_as_secure(securite, SCHEMA_APPELS);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, SCHEMA_APPELS);
}

void PontAppels::traiter_avec(std::function<Resultat<std::string>(const plateforme::AppelPage&)> gestionnaire) {
  gestionnaire_ = std::move(gestionnaire);
}

std::string PontAppels::script() {
  const std::string nom(configuration::NOM_PONT_INVOCATION);
  return std::string(R"JS((function () {
  if (window.)JS") +
         nom + R"JS() return;
  const point = ')JS" +
         SCHEMA_APPELS + R"JS(://commande/';
  const pont = Object.freeze({
    invoke(commande, args) {
      return fetch(point + encodeURIComponent(commande), {
        method: 'POST',
        body: JSON.stringify(args === undefined ? {} : args),
      }).then((reponse) => reponse.text().then((texte) => {
        if (reponse.ok) return texte ? JSON.parse(texte) : null;
        throw texte;
      }));
    },
  });
  Object.defineProperty(window, ')JS" +
         nom + R"JS(', { value: pont });
})();)JS";
}

void PontAppels::servir(WebKitURISchemeRequest* requete) const {
  SoupMessageHeaders* entetes = webkit_uri_scheme_request_get_http_headers(requete);
  const char* origine = entetes ? soup_message_headers_get_one(entetes, "Origin") : nullptr;
  const std::string texte_origine = origine ? origine : "";
  const gchar* methode = webkit_uri_scheme_request_get_http_method(requete);
  if (!methode || g_strcmp0(methode, "POST") != 0) {
    repondre(requete, 405, "text/plain; charset=utf-8", "method not allowed", texte_origine);
    return;
  }
  const gchar* chemin = webkit_uri_scheme_request_get_path(requete);
  g_autofree gchar* commande = g_uri_unescape_string(chemin && *chemin == '/' ? chemin + 1 : "", nullptr);

  plateforme::AppelPage appel;
  appel.commande = commande ? commande : "";
  appel.origine = texte_origine;
  appel.page_integree = texte_origine == reglages_.origine_integree;
  appel.etiquette_fenetre = reglages_.etiquette_de_vue(webkit_uri_scheme_request_get_web_view(requete));
  appel.arguments_json = lire_corps(requete);

  const auto reponse =
      gestionnaire_ ? gestionnaire_(appel) : Resultat<std::string>(Echec{"Command " + appel.commande + " not found"});
  if (reponse)
    repondre(requete, 200, "application/json", reponse.valeur(), texte_origine);
  else
    repondre(requete, 400, "text/plain; charset=utf-8", reponse.texte(), texte_origine);
}

}  // namespace ostrel::plateforme_linux
