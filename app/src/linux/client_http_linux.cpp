#include "linux/client_http_linux.h"

namespace ostrel::plateforme_linux {

Resultat<std::unique_ptr<plateforme::ReponseHttp>> ClientHttpLinux::envoyer(const plateforme::RequeteHttp& requete) {
  plateforme::ClientHttp* client = nullptr;
  {
    std::lock_guard verrou(verrou_);
    if (!client_) {
      auto entree = module_.entree<decltype(ostrel_client_http)>("ostrel_client_http");
      if (!entree) return entree.echec();
      client_.reset(entree.valeur()());
    }
    client = client_.get();
  }
  // The client serves several threads at once: the lock only guards its making.
  return client->envoyer(requete);
}

}  // namespace ostrel::plateforme_linux
