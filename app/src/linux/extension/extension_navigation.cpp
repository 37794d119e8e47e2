// Web process extension of the window: the navigation rule applied to the main frame's own
// requests, before any leaves the machine, and to its about: addresses, which the engine loads
// with no request; the shell's scripts run in the page (scripts_page.h). WebKit asks the shell
// about every navigation alike, frames included; only here can the main frame's be told from a
// frame's. Frames load as the engine allows.
#include <cstdint>
#include <string>

#include <webkit2/webkit-web-extension.h>

#include "linux/connexion_signal.h"
#include "linux/extension/protocole_extension.h"
#include "linux/extension/scripts_page.h"
#include "linux/possession_glib.h"
#include "navigation/decision.h"
#include "navigation/url.h"

namespace {

using namespace ostrel;
using plateforme_linux::SCHEMA_REFUS;

struct Regle {
  std::uint16_t port = 0;
  plateforme::OrigineRessources ressources;
  // The extension's own scripts run apart from the page's, which cannot replace what they call.
  plateforme_linux::ObjetG<WebKitScriptWorld> monde{webkit_script_world_new_with_name("ostrel-navigation")};
};

// The request of a navigation of the main frame: WebKit sets the page's address when the main
// frame starts loading and after each of its redirects. Pages cannot set Sec-Fetch-Dest, so
// any destination but a document is a frame or a resource.
bool navigation_principale(WebKitWebPage* page, WebKitURIRequest* requete, WebKitURIResponse* redirection) {
  SoupMessageHeaders* entetes = webkit_uri_request_get_http_headers(requete);
  const char* destination = entetes ? soup_message_headers_get_one(entetes, "Sec-Fetch-Dest") : nullptr;
  if (destination && g_ascii_strcasecmp(destination, "document") != 0) return false;
  const char* page_adresse = webkit_web_page_get_uri(page);
  const char* adresse = redirection ? webkit_uri_response_get_uri(redirection) : webkit_uri_request_get_uri(requete);
  return page_adresse && g_strcmp0(adresse, page_adresse) == 0;
}

constexpr auto avant_envoi = [](const Regle& regle, WebKitWebPage* page, WebKitURIRequest* requete,
                                WebKitURIResponse* redirection) -> gboolean {
  const char* adresse = webkit_uri_request_get_uri(requete);
  if (!adresse || !navigation_principale(page, requete, redirection) ||
      decider_navigation(adresse, regle.port, regle.ressources) == DecisionNavigation::autoriser)
    return FALSE;
  // Cancelling the request would leave an empty page in the window: it goes to the refusal
  // scheme instead, which fails it, and the page stays.
  g_autofree char* echappee = g_uri_escape_string(adresse, nullptr, FALSE);
  const std::string refus = std::string(SCHEMA_REFUS) + ":" + echappee;
  webkit_uri_request_set_uri(requete, refus.c_str());
  return FALSE;
};

// The page's address changes as its main frame starts loading, before the new document replaces
// the old one: an about: address is refused there, the old page kept. Stopping leaves the page's
// address at the refused one, and WebKit reports no change to the same address again: the
// history entry is replaced by itself (same state, same address) to set it back. Stopping also
// ends the kept page's loads under way and drops a navigation it has only scheduled, as the
// user's Stop would.
constexpr auto adresse_changee = [](const Regle& regle, WebKitWebPage* page, GParamSpec*) {
  const char* adresse = webkit_web_page_get_uri(page);
  const auto url = adresse ? analyser_url(adresse) : std::nullopt;
  if (!url || url->schema != "about" ||
      decider_navigation(adresse, regle.port, regle.ressources) == DecisionNavigation::autoriser)
    return;
  // Deprecated by WebKitGTK 2.46, with no replacement in this API version.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* cadre = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_autoptr(JSCContext) contexte = webkit_frame_get_js_context_for_script_world(cadre, regle.monde.get());
  [[maybe_unused]] g_autoptr(JSCValue) resultat =
      jsc_context_evaluate(contexte, "window.stop(); history.replaceState(history.state, '');", -1);
  jsc_context_clear_exception(contexte);
};

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               GVariant* donnees) {
  // Without its rule the extension admits nothing but "about:blank".
  auto* regle = new Regle;
  if (donnees && g_variant_is_of_type(donnees, G_VARIANT_TYPE(plateforme_linux::FORMAT_REGLE_NAVIGATION))) {
    const char* schema = nullptr;
    const char* hote = nullptr;
    g_variant_get(donnees, "(q&s&s)", &regle->port, &schema, &hote);
    regle->ressources = {schema, hote};
  }
  g_object_set_data_full(G_OBJECT(extension), "ostrel-regle", regle,
                         [](gpointer regle) { delete static_cast<Regle*>(regle); });
  plateforme_linux::connecter(extension, "page-created", regle,
                              [](Regle& regle, WebKitWebExtension*, WebKitWebPage* page) {
                                plateforme_linux::connecter(page, "send-request", &regle, avant_envoi);
                                plateforme_linux::connecter(page, "notify::uri", &regle, adresse_changee);
                                plateforme_linux::executer_scripts_recus(page);
                              });
}
