#include "windows/demande_arret_windows.h"

#include <utility>

namespace ostrel::plateforme_windows {
namespace {

constexpr wchar_t CLASSE[] = L"ostrel.demande-arret";
// Shown by Windows beside the program while the session waits for it.
constexpr wchar_t RAISON_BLOCAGE[] = L"Ostrel arrête son tableau de bord…";

}  // namespace

DemandeArretWindows::DemandeArretWindows(FilUi& ui, std::function<void()> sur_demande_arret)
    : ui_(ui), sur_demande_arret_(std::move(sur_demande_arret)) {}

Resultat<std::unique_ptr<DemandeArretWindows>> DemandeArretWindows::creer(FilUi& ui,
                                                                          std::function<void()> sur_demande_arret) {
  std::unique_ptr<DemandeArretWindows> demande(new DemandeArretWindows(ui, std::move(sur_demande_arret)));
  auto fenetre = creer_fenetre_cachee(CLASSE, &DemandeArretWindows::procedure, nullptr, demande.get());
  if (!fenetre) return Echec{"Fenêtre de session impossible : " + fenetre.texte()};
  demande->fenetre_ = std::move(fenetre).valeur();
  return demande;
}

void DemandeArretWindows::arreter_avant_fin_de_session() {
  // Without a visible window the system ends a program that holds the session's end unless it
  // gave a reason; failures are ignored (the stop still runs).
  ShutdownBlockReasonCreate(fenetre_.get(), RAISON_BLOCAGE);
  sur_demande_arret_();
  // Once this handler returns the system may end the process at any time: the stop runs here
  // until it asks the loop to end.
  ui_.attendre_fin();
  ShutdownBlockReasonDestroy(fenetre_.get());
}

LRESULT CALLBACK DemandeArretWindows::procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* soi = objet_de<DemandeArretWindows>(fenetre);
  if (!soi) return DefWindowProcW(fenetre, message, wparam, lparam);
  switch (message) {
    case WM_QUERYENDSESSION:
      // Only an answer: another program or the user may still cancel the session's end.
      return TRUE;
    case WM_ENDSESSION:
      // FALSE: the session's end was cancelled, the program goes on.
      if (wparam) soi->arreter_avant_fin_de_session();
      return 0;
    case WM_CLOSE: soi->sur_demande_arret_(); return 0;
    default: return DefWindowProcW(fenetre, message, wparam, lparam);
  }
}

}  // namespace ostrel::plateforme_windows
