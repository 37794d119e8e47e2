#include "plateforme/windows/demande_arret_windows.h"

#include <stdexcept>

namespace ostrel::plateforme_windows {
namespace {

constexpr wchar_t CLASSE[] = L"ostrel.demande-arret";

}  // namespace

DemandeArretWindows::DemandeArretWindows(FilUi& ui, std::function<void()> sur_demande_arret)
    : ui_(ui), sur_demande_arret_(std::move(sur_demande_arret)) {
  auto fenetre = creer_fenetre_cachee(CLASSE, &DemandeArretWindows::procedure, nullptr, this);
  if (!fenetre) throw std::runtime_error("Fenêtre de session impossible : " + fenetre.texte());
  fenetre_ = std::move(fenetre.valeur());
}

LRESULT CALLBACK DemandeArretWindows::procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* soi = objet_de<DemandeArretWindows>(fenetre);
  if (!soi) return DefWindowProcW(fenetre, message, wparam, lparam);
  switch (message) {
    case WM_QUERYENDSESSION:
      // The stop starts now; the session may end (the back end gets its order meanwhile).
      soi->sur_demande_arret_();
      return TRUE;
    case WM_ENDSESSION:
      // Once this returns the system may end the process at any time: the stop is let run
      // here until it asks the loop to end, or until the system ends the process.
      if (wparam) soi->ui_.attendre_fin();
      return 0;
    case WM_CLOSE:
      soi->sur_demande_arret_();
      return 0;
    default:
      return DefWindowProcW(fenetre, message, wparam, lparam);
  }
}

}  // namespace ostrel::plateforme_windows
