#include <windows.h>
#include <psapi.h>

#include <stdexcept>

#include "outils/hote_http_plateforme.h"
#include "plateforme/windows/racines_windows.h"

namespace ostrel::essais {

long long pic_resident() {
  PROCESS_MEMORY_COUNTERS compteurs{};
  compteurs.cb = sizeof compteurs;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &compteurs, sizeof compteurs)) return -1;
  return static_cast<long long>(compteurs.PeakWorkingSetSize);
}

// The roots of the system's store, which curl checks the chain against.
plateforme_commune::ClientHttpCurl client_http_plateforme() {
  auto racines = plateforme_windows::racines_systeme();
  if (!racines) throw std::runtime_error(racines.texte());
  return plateforme_commune::ClientHttpCurl(std::move(racines.valeur()));
}

}  // namespace ostrel::essais
