#include "windows/icone_programme.h"

#include "windows/ressources_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

int cote(TailleIcone taille, UINT dpi) {
  const bool petite = taille == TailleIcone::petite;
  const int metrique = GetSystemMetricsForDpi(petite ? SM_CXSMICON : SM_CXICON, dpi);
  return metrique < 1 ? (petite ? 16 : 32) : metrique;
}

}  // namespace

Resultat<PoigneeIcone> icone_programme(TailleIcone taille, UINT dpi) {
  const int largeur = cote(taille, dpi);
  PoigneeIcone icone(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(OSTREL_ID_ICONE),
                                                   IMAGE_ICON, largeur, largeur, LR_DEFAULTCOLOR)));
  if (!icone) return Echec{message_systeme(GetLastError())};
  return icone;
}

}  // namespace ostrel::plateforme_windows
