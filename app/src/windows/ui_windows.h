#pragma once

#include <windows.h>

#include <functional>

#include "commun/resultat.h"
#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

// A window that is never shown, of `classe` (registered on first use) and run by `procedure`,
// made on the calling thread. Its procedure finds `objet` through `objet_de`, from the first
// message after creation on. `parent` HWND_MESSAGE makes it message-only; nullptr makes it a
// hidden top-level window, which also receives what is broadcast (session end, TaskbarCreated).
// Failure: the system's text.
Resultat<PoigneeFenetre> creer_fenetre_cachee(const wchar_t* classe, WNDPROC procedure, HWND parent, void* objet,
                                              const wchar_t* titre = L"");

template <typename T>
T* objet_de(HWND fenetre) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(fenetre, GWLP_USERDATA));
}

// The UI thread: the thread that made this object, its message loop, and a message-only window
// through which other threads hand it work. Moved only before anyone holds it.
class FilUi {
 public:
  // On the thread that will run the loop. Failure: a ready-to-show reason.
  static Resultat<FilUi> creer();
  ~FilUi();
  FilUi(FilUi&&) = default;
  FilUi& operator=(FilUi&&) = delete;

  // Any thread: runs `travail` on the UI thread, at once when called from it, otherwise queued
  // without waiting. False when it could not be queued (the work is then dropped); work queued
  // after the loop ended is dropped too.
  bool executer(std::function<void()> travail);
  // Any thread, the UI thread included: always queued, so that `travail` runs once the message
  // being handled has returned. False when it could not be queued (the work is then dropped).
  bool executer_apres(std::function<void()> travail);
  bool sur_ce_fil() const;

  // UI thread: dispatches messages until `quitter`; returns its status.
  int boucle();
  // UI thread, inside a message handler: dispatches messages until `quitter` was asked, then
  // leaves the request in place for the outer loop.
  void attendre_fin();
  // Any thread: ends the loop with this status.
  void quitter(int statut);

 private:
  explicit FilUi(PoigneeFenetre fenetre);
  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);

  DWORD fil_;
  PoigneeFenetre fenetre_;
};

}  // namespace ostrel::plateforme_windows
