#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "commun/resultat.h"
#include "windows/ui_windows.h"

namespace ostrel::plateforme_windows {

// The system's requests to end the application without a status: the end of the session
// (WM_ENDSESSION with wParam TRUE: the stop runs inside it, under a shutdown block reason) and a
// close request sent to the application (WM_CLOSE, as "taskkill" without /F or the installer sends
// it to every top-level window). WM_QUERYENDSESSION only answers: the end may still be cancelled.
// They reach a hidden top-level window, since message-only windows receive no broadcast, and go to
// `sur_demande_arret`.
class DemandeArretWindows {
 public:
  // UI thread. Failure: a ready-to-show reason.
  static Resultat<std::unique_ptr<DemandeArretWindows>> creer(FilUi& ui, std::function<void()> sur_demande_arret);

  HWND fenetre() const { return fenetre_.get(); }

 private:
  // Its window's procedure finds it by address: it stays where it was made.
  DemandeArretWindows(FilUi& ui, std::function<void()> sur_demande_arret);
  void arreter_avant_fin_de_session();
  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);

  FilUi& ui_;
  std::function<void()> sur_demande_arret_;
  PoigneeFenetre fenetre_;
};

}  // namespace ostrel::plateforme_windows
