#include "plateforme/windows/ressources_programme.h"

#include <windows.h>

#include <string_view>

#include "plateforme/brotli/page_brotli.h"
#include "plateforme/windows/ressources_windows.h"

namespace ostrel::plateforme_windows {
namespace {

int metrique_icone(int metrique) {
  const int taille = GetSystemMetrics(metrique);
  return taille < 1 ? 32 : taille;
}

}  // namespace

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

Icone icone_programme() {
  return Icone(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(OSTREL_ID_ICONE), IMAGE_ICON,
                                             metrique_icone(SM_CXICON), metrique_icone(SM_CYICON), LR_DEFAULTCOLOR)));
}

}  // namespace ostrel::plateforme_windows
