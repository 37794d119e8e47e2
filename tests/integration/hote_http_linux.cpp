#include <fstream>
#include <string>

#include "outils/hote_http_plateforme.h"

namespace ostrel::essais {

// VmHWM.
long long pic_resident() {
  std::ifstream etat("/proc/self/status");
  std::string ligne;
  while (std::getline(etat, ligne))
    if (ligne.starts_with("VmHWM:")) return std::stoll(ligne.substr(6)) * 1024;
  return -1;
}

// curl's default trust store: the system's.
plateforme_commune::ClientHttpCurl client_http_plateforme() { return plateforme_commune::ClientHttpCurl(); }

}  // namespace ostrel::essais
