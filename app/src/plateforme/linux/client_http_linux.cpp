#include "plateforme/linux/client_http_linux.h"

namespace ostrel::plateforme_linux {

std::variant<std::unique_ptr<plateforme::ReponseHttp>, std::string> ClientHttpLinux::envoyer(
    const plateforme::RequeteHttp& requete) {
  plateforme::ClientHttp* client = nullptr;
  {
    std::lock_guard verrou(verrou_);
    if (!client_) {
      auto entree = module_.entree<decltype(ostrel_client_http)>("ostrel_client_http");
      if (auto* raison = std::get_if<std::string>(&entree)) return std::move(*raison);
      client_.reset(std::get<0>(entree)());
    }
    client = client_.get();
  }
  // The client serves several threads at once: the lock only guards its making.
  return client->envoyer(requete);
}

}  // namespace ostrel::plateforme_linux
