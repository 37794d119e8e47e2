#pragma once

#include <windows.h>

#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

// What every top-level window of the shell does with its frame, whatever engine fills it.

// Leaves the minimised state only: a maximised window stays maximised, and a window minimised
// from the maximised state comes back maximised (SW_RESTORE alone would shrink a maximised one).
void restaurer_si_minimisee(HWND fenetre);

// The application icon of a window, each of its two sizes loaded at its own metric for the
// window's DPI. Holds them as long as the window shows them: it outlives the window.
class IconesFenetre {
 public:
  // UI thread: at creation with GetDpiForWindow, then with each WM_DPICHANGED's new DPI.
  void poser(HWND fenetre, UINT dpi);

 private:
  PoigneeIcone petite_;
  PoigneeIcone grande_;
};

}  // namespace ostrel::plateforme_windows
