#pragma once

#include "plateforme/client_http.h"

namespace ostrel::plateforme_linux {

// libcurl, HTTPS only, with the system's trust store (or the CA file named by CURL_CA_BUNDLE,
// as curl's own command-line tool does). The body is pulled by `lire`: curl only runs while
// the reader asks for bytes, so memory stays bounded whatever the body's size.
// The first client made initialises libcurl for the whole process.
class ClientHttpCurl final : public plateforme::ClientHttp {
 public:
  ClientHttpCurl();
  Resultat<std::unique_ptr<plateforme::ReponseHttp>> envoyer(const plateforme::RequeteHttp& requete) override;
};

}  // namespace ostrel::plateforme_linux
