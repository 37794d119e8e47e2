#include "windows/ui_windows.h"

#include <memory>
#include <utility>

#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

constexpr wchar_t CLASSE[] = L"ostrel.fil-ui";
constexpr UINT MESSAGE_TRAVAIL = WM_APP + 1;

using Travail = std::function<void()>;

}  // namespace

Resultat<PoigneeFenetre> creer_fenetre_cachee(const wchar_t* classe, WNDPROC procedure, HWND parent, void* objet,
                                              const wchar_t* titre) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.lpszClassName = classe;
  // Already registered by an earlier object of this process: the same class serves.
  if (RegisterClassExW(&description) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return Echec{message_systeme(GetLastError())};
  PoigneeFenetre fenetre(
      CreateWindowExW(0, classe, titre, WS_POPUP, 0, 0, 0, 0, parent, nullptr, description.hInstance, nullptr));
  if (!fenetre) return Echec{message_systeme(GetLastError())};
  SetWindowLongPtrW(fenetre.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(objet));
  return fenetre;
}

Resultat<FilUi> FilUi::creer() {
  // The work travels in the message itself: the window needs no object.
  auto fenetre = creer_fenetre_cachee(CLASSE, &FilUi::procedure, HWND_MESSAGE, nullptr);
  if (!fenetre) return Echec{"Fil de l'interface impossible : " + fenetre.texte()};
  return FilUi(std::move(fenetre).valeur());
}

FilUi::FilUi(PoigneeFenetre fenetre) : fil_(GetCurrentThreadId()), fenetre_(std::move(fenetre)) {}

FilUi::~FilUi() {
  // Moved from: nothing of its own is queued (a null window would drain the thread's).
  if (!fenetre_) return;
  // Work still queued is released without running.
  MSG message;
  while (PeekMessageW(&message, fenetre_.get(), MESSAGE_TRAVAIL, MESSAGE_TRAVAIL, PM_REMOVE))
    delete reinterpret_cast<Travail*>(message.lParam);
}

bool FilUi::executer(std::function<void()> travail) {
  if (!sur_ce_fil()) return executer_apres(std::move(travail));
  travail();
  return true;
}

bool FilUi::executer_apres(std::function<void()> travail) {
  auto tache = std::make_unique<Travail>(std::move(travail));
  // A window gone or a full queue: the caller is told, the work is dropped.
  if (!PostMessageW(fenetre_.get(), MESSAGE_TRAVAIL, 0, reinterpret_cast<LPARAM>(tache.get()))) return false;
  (void)tache.release();
  return true;
}

bool FilUi::sur_ce_fil() const { return GetCurrentThreadId() == fil_; }

LRESULT CALLBACK FilUi::procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MESSAGE_TRAVAIL) {
    const std::unique_ptr<Travail> tache(reinterpret_cast<Travail*>(lparam));
    (*tache)();
    return 0;
  }
  return DefWindowProcW(fenetre, message, wparam, lparam);
}

int FilUi::boucle() {
  MSG message;
  BOOL lu;
  while ((lu = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return lu == 0 ? static_cast<int>(message.wParam) : 1;
}

void FilUi::attendre_fin() { PostQuitMessage(boucle()); }

void FilUi::quitter(int statut) {
  // PostQuitMessage acts on the calling thread's queue only.
  executer([statut] { PostQuitMessage(statut); });
}

}  // namespace ostrel::plateforme_windows
