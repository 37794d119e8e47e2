#include "sortie_essai.h"

#include <windows.h>

#include <mutex>
#include <string>

namespace ostrel::essais_windows {

void ecrire_sortie(const nlohmann::json& objet) {
  static std::mutex verrou;
  const std::string ligne = objet.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const std::lock_guard garde(verrou);
  DWORD ecrits = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), ligne.data(), static_cast<DWORD>(ligne.size()), &ecrits, nullptr);
}

}  // namespace ostrel::essais_windows
