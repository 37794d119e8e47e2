#pragma once

#include <functional>
#include <string>

#include "plateforme/client_http.h"

namespace ostrel::plateforme_commune {

// The system's own check of a server's certificate, after the TLS handshake and before the
// request goes out: given the TLS library's handle of the connection (what curl's
// CURLINFO_TLS_SSL_PTR gives) and the host name asked for, success or the system's reason for the
// refusal.
using VerificationServeur = std::function<Resultat<void>(void* connexion_tls, const std::string& hote)>;

// libcurl, HTTPS only. The server's chain must lead to one of the system's trust store's roots:
// curl's TLS library checks it, and so does `verification` when given (the CA file named by
// CURL_CA_BUNDLE replaces both, as with curl's own command-line tool). The body is pulled by
// `lire`: curl only runs while the reader asks for bytes, so memory stays bounded whatever the
// body's size.
// The first client made initialises libcurl for the whole process.
class ClientHttpCurl final : public plateforme::ClientHttp {
 public:
  explicit ClientHttpCurl(VerificationServeur verification = {});
  Resultat<std::unique_ptr<plateforme::ReponseHttp>> envoyer(const plateforme::RequeteHttp& requete) override;

 private:
  VerificationServeur verification_;
};

}  // namespace ostrel::plateforme_commune
