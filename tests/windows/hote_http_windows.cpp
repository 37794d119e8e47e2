#include <windows.h>
#include <psapi.h>

#include "outils/hote_http_plateforme.h"
#include "windows/certificat_serveur_windows.h"

namespace ostrel::essais {

long long pic_resident() {
  PROCESS_MEMORY_COUNTERS compteurs{};
  compteurs.cb = sizeof compteurs;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &compteurs, sizeof compteurs)) return -1;
  return static_cast<long long>(compteurs.PeakWorkingSetSize);
}

// The server's certificate checked by the system's chain engine, as the program does.
plateforme_commune::ClientHttpCurl client_http_plateforme() {
  return plateforme_commune::ClientHttpCurl(plateforme_windows::verifier_certificat_serveur);
}

}  // namespace ostrel::essais
