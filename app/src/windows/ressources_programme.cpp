#include "windows/ressources_programme.h"

#include <windows.h>

#include <string_view>

#include "plateforme/brotli/page_brotli.h"
#include "windows/ressources_windows.h"

namespace ostrel::plateforme_windows {

std::optional<std::string> page_ecran_integree() {
  const HMODULE programme = GetModuleHandleW(nullptr);
  HRSRC trouvee = FindResourceW(programme, MAKEINTRESOURCEW(OSTREL_ID_PAGE_ECRAN), RT_RCDATA);
  // Resources of a module stay mapped as long as it is loaded: nothing to release.
  HGLOBAL chargee = trouvee ? LoadResource(programme, trouvee) : nullptr;
  const void* contenu = chargee ? LockResource(chargee) : nullptr;
  if (!contenu) return std::nullopt;
  return plateforme_commune::decompresser_brotli(
      std::string_view(static_cast<const char*>(contenu), SizeofResource(programme, trouvee)));
}

}  // namespace ostrel::plateforme_windows
