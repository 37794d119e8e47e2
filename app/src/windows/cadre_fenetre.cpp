#include "windows/cadre_fenetre.h"

#include <utility>

#include "windows/icone_programme.h"

namespace ostrel::plateforme_windows {
namespace {

// The one shown until now goes only once replaced; a size that cannot be loaded keeps it.
void poser_une(HWND fenetre, TailleIcone taille, WPARAM genre, UINT dpi, PoigneeIcone& tenue) {
  auto chargee = icone_programme(taille, dpi);
  if (!chargee) return;
  SendMessageW(fenetre, WM_SETICON, genre, reinterpret_cast<LPARAM>(chargee.valeur().get()));
  tenue = std::move(chargee.valeur());
}

}  // namespace

void restaurer_si_minimisee(HWND fenetre) {
  if (IsIconic(fenetre)) ShowWindow(fenetre, SW_RESTORE);
}

void IconesFenetre::poser(HWND fenetre, UINT dpi) {
  poser_une(fenetre, TailleIcone::petite, ICON_SMALL, dpi, petite_);
  poser_une(fenetre, TailleIcone::grande, ICON_BIG, dpi, grande_);
}

}  // namespace ostrel::plateforme_windows
