#include "linux/requete_schema.h"

#include <webkit2/webkit2.h>

namespace ostrel::plateforme_linux {

void repondre(WebKitURISchemeRequest* requete, guint statut, const std::string& type, const std::string& corps,
              const std::string& origine) {
  g_autoptr(GBytes) octets = g_bytes_new(corps.data(), corps.size());
  g_autoptr(GInputStream) flux = g_memory_input_stream_new_from_bytes(octets);
  g_autoptr(WebKitURISchemeResponse) reponse = webkit_uri_scheme_response_new(flux, static_cast<gint64>(corps.size()));
  webkit_uri_scheme_response_set_status(reponse, statut, nullptr);
  webkit_uri_scheme_response_set_content_type(reponse, type.c_str());
  SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!origine.empty()) soup_message_headers_append(entetes, "Access-Control-Allow-Origin", origine.c_str());
  soup_message_headers_append(entetes, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(reponse, entetes);
  webkit_uri_scheme_request_finish_with_response(requete, reponse);
}

void refuser_requete(WebKitURISchemeRequest* requete, GIOErrorEnum code, const char* raison) {
  g_autoptr(GError) erreur = g_error_new_literal(G_IO_ERROR, code, raison);
  webkit_uri_scheme_request_finish_error(requete, erreur);
}

}  // namespace ostrel::plateforme_linux
