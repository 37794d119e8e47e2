#pragma once

#include "plateforme/client_http.h"

namespace ostrel::plateforme_commune {

// libcurl, HTTPS only. The server's chain must lead to one of `autorites` (PEM certificates, as
// the platform reads them from the system's store), or when none are given to curl's own default
// (the system's trust store); the CA file named by CURL_CA_BUNDLE replaces either, as with curl's
// own command-line tool. The body is pulled by `lire`: curl only runs while the reader asks for
// bytes, so memory stays bounded whatever the body's size.
// The first client made initialises libcurl for the whole process.
class ClientHttpCurl final : public plateforme::ClientHttp {
 public:
  explicit ClientHttpCurl(std::string autorites = {});
  Resultat<std::unique_ptr<plateforme::ReponseHttp>> envoyer(const plateforme::RequeteHttp& requete) override;

 private:
  std::string autorites_;
};

}  // namespace ostrel::plateforme_commune
