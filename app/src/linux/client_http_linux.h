#pragma once

#include <memory>
#include <mutex>

#include "linux/module_dynamique.h"
#include "linux/modules/entrees.h"
#include "plateforme/client_http.h"

namespace ostrel::plateforme_linux {

// The libcurl client (ClientHttpCurl) from its module (modules/entrees.h), loaded by the first
// request. A module that cannot be loaded makes every request fail with the loader's text.
class ClientHttpLinux final : public plateforme::ClientHttp {
 public:
  Resultat<std::unique_ptr<plateforme::ReponseHttp>> envoyer(const plateforme::RequeteHttp& requete) override;

 private:
  ModuleProgramme module_{MODULE_HTTP};
  std::mutex verrou_;
  // Made once, by the first request that found the module; released before the module.
  std::unique_ptr<plateforme::ClientHttp> client_;
};

}  // namespace ostrel::plateforme_linux
