#pragma once

#include <windows.h>

#include <functional>

#include "plateforme/windows/ui_windows.h"

namespace ostrel::plateforme_windows {

// The system's requests to end the application without a status: the end of the session
// (WM_QUERYENDSESSION, WM_ENDSESSION) and a close request sent to the application (WM_CLOSE, as
// "taskkill" without /F sends it to every top-level window). They reach a hidden top-level window,
// since message-only windows receive no broadcast, and go to `sur_demande_arret`.
class DemandeArretWindows {
 public:
  // UI thread. Throws std::runtime_error with the reason.
  DemandeArretWindows(FilUi& ui, std::function<void()> sur_demande_arret);

  HWND fenetre() const { return fenetre_.get(); }

 private:
  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);

  FilUi& ui_;
  std::function<void()> sur_demande_arret_;
  Fenetre fenetre_;
};

}  // namespace ostrel::plateforme_windows
