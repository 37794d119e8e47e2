#include "plateforme/windows/webview2/fenetre_webview2.h"

#include <chrono>
#include <stdexcept>

namespace ostrel::plateforme_windows {
namespace {

constexpr wchar_t CLASSE[] = L"ostrel.fenetre-webview2";
constexpr DWORD STYLE = WS_OVERLAPPEDWINDOW;
// The engine starts its browser processes on first use: generous, for a slow first start.
constexpr auto DELAI_MOTEUR = std::chrono::seconds(60);

// What a completion handler of the engine reports; shared with the handler, which may run after
// a wait that gave up.
template <typename T>
struct Achevement {
  bool fini = false;
  HRESULT resultat = E_PENDING;
  ComPtr<T> objet;
};

template <typename T>
auto noter(std::shared_ptr<Achevement<T>> achevement) {
  return [achevement](HRESULT resultat, T* objet) {
    achevement->fini = true;
    achevement->resultat = resultat;
    achevement->objet = objet;
  };
}

// Dispatches this thread's messages until `fini`; false past the bound, or when the loop was
// asked to end (the request is left in place).
bool attendre(const bool& fini) {
  const auto limite = std::chrono::steady_clock::now() + DELAI_MOTEUR;
  while (!fini) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (reste.count() <= 0) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(reste.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (!fini && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

template <typename T>
ComPtr<T> obtenir(const Achevement<T>& achevement, HRESULT depart, const std::string& quoi) {
  if (FAILED(depart)) throw std::runtime_error(quoi + raison_environnement(depart));
  if (!attendre(achevement.fini))
    throw std::runtime_error(quoi + "WebView2 n'a pas répondu dans le délai imparti");
  if (FAILED(achevement.resultat) || !achevement.objet)
    throw std::runtime_error(quoi + raison_environnement(FAILED(achevement.resultat) ? achevement.resultat : E_FAIL));
  return achevement.objet;
}

HWND creer_fenetre_principale(const std::string& titre, WNDPROC procedure) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  description.lpszClassName = CLASSE;
  if (RegisterClassExW(&description) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("Fenêtre impossible : " + message_systeme(GetLastError()));
  HWND fenetre = CreateWindowExW(0, CLASSE, en_utf16(titre).c_str(), STYLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, description.hInstance, nullptr);
  if (!fenetre) throw std::runtime_error("Fenêtre impossible : " + message_systeme(GetLastError()));
  return fenetre;
}

}  // namespace

FenetreWebView2::FenetreWebView2(const plateforme::ReglagesFenetre& reglages, ContexteFenetreWindows contexte,
                                 const ChargeurWebView2& chargeur, std::string_view nom_pont)
    : etiquette_(reglages.etiquette),
      contexte_(std::move(contexte)),
      largeur_min_(reglages.largeur_min),
      hauteur_min_(reglages.hauteur_min) {
  // The engine needs a single-threaded apartment on the UI thread, for the thread's whole life.
  thread_local const ApartementCom com;

  auto environnement = std::make_shared<Achevement<ICoreWebView2Environment>>();
  const HRESULT depart_environnement = chargeur.creer_environnement(
      contexte_.dossier_donnees, gestionnaire<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                                     IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                     noter(environnement))
                                     .Get());
  const auto env = obtenir(*environnement, depart_environnement, "");

  // Only once an engine exists.
  fenetre_.reset(creer_fenetre_principale(reglages.titre, &FenetreWebView2::procedure));
  icones_.poser(fenetre_.get(), GetDpiForWindow(fenetre_.get()));
  const SIZE taille = taille_exterieure(reglages.largeur, reglages.hauteur);
  SetWindowPos(fenetre_.get(), nullptr, 0, 0, taille.cx, taille.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  auto controleur = std::make_shared<Achevement<ICoreWebView2Controller>>();
  const HRESULT depart_controleur = env->CreateCoreWebView2Controller(
      fenetre_.get(), gestionnaire<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                          IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, noter(controleur))
                          .Get());
  controleur_ = obtenir(*controleur, depart_controleur, "Vue WebView2 impossible : ");
  ComPtr<ICoreWebView2> vue;
  if (const HRESULT resultat = controleur_->get_CoreWebView2(&vue); FAILED(resultat) || !vue)
    throw std::runtime_error("Vue WebView2 impossible : " + raison_environnement(FAILED(resultat) ? resultat : E_FAIL));
  auto branchee = VueWebView2::brancher(vue, env, reglages, contexte_, nom_pont);
  if (!branchee) throw std::runtime_error(branchee.texte());
  vue_ = std::move(branchee.valeur());
  ajuster_vue();

  vue_->charger(reglages.adresse_initiale);
  // The procedure reaches this object once it is whole: a failure above destroys the window
  // without it.
  SetWindowLongPtrW(fenetre_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (reglages.visible) ShowWindow(fenetre_.get(), SW_SHOW);
}

FenetreWebView2::~FenetreWebView2() {
  // The holder destroys the window without this object's procedure.
  if (fenetre_) SetWindowLongPtrW(fenetre_.get(), GWLP_USERDATA, 0);
  if (controleur_) controleur_->Close();
}

SIZE FenetreWebView2::taille_exterieure(int largeur, int hauteur) const {
  const UINT dpi = fenetre_ ? GetDpiForWindow(fenetre_.get()) : USER_DEFAULT_SCREEN_DPI;
  RECT cadre{0, 0, MulDiv(largeur, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
             MulDiv(hauteur, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
  AdjustWindowRectExForDpi(&cadre, STYLE, FALSE, 0, dpi);
  return {cadre.right - cadre.left, cadre.bottom - cadre.top};
}

void FenetreWebView2::ajuster_vue() {
  RECT interieur{};
  if (controleur_ && GetClientRect(fenetre_.get(), &interieur)) controleur_->put_Bounds(interieur);
}

LRESULT CALLBACK FenetreWebView2::procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* objet = objet_de<FenetreWebView2>(fenetre);
  return objet ? objet->traiter(message, wparam, lparam) : DefWindowProcW(fenetre, message, wparam, lparam);
}

LRESULT FenetreWebView2::traiter(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND fenetre = fenetre_.get();
  switch (message) {
    case WM_CLOSE:
      if (!contexte_.sur_fermeture || contexte_.sur_fermeture(*this)) DestroyWindow(fenetre);
      return 0;
    case WM_DESTROY:
      detruite_ = true;
      if (controleur_) controleur_->Close();
      controleur_.Reset();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(fenetre, GWLP_USERDATA, 0);
      (void)fenetre_.release();
      return DefWindowProcW(fenetre, message, wparam, lparam);
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) ajuster_vue();
      return 0;
    case WM_MOVE:
      if (controleur_) controleur_->NotifyParentWindowPositionChanged();
      return 0;
    case WM_GETMINMAXINFO: {
      const SIZE minimum = taille_exterieure(largeur_min_, hauteur_min_);
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {minimum.cx, minimum.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      icones_.poser(fenetre, HIWORD(wparam));
      const RECT* proposee = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(fenetre, nullptr, proposee->left, proposee->top, proposee->right - proposee->left,
                   proposee->bottom - proposee->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS:
      if (controleur_) controleur_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    default:
      return DefWindowProcW(fenetre, message, wparam, lparam);
  }
}

template <typename F>
void FenetreWebView2::demander(F&& travail) {
  contexte_.ui.executer([this, travail = std::forward<F>(travail)]() mutable {
    if (!detruite_) travail();
  });
}

void FenetreWebView2::desminimiser() {
  demander([this] { restaurer_si_minimisee(fenetre_.get()); });
}

void FenetreWebView2::afficher() {
  demander([this] { ShowWindow(fenetre_.get(), SW_SHOW); });
}

void FenetreWebView2::donner_focus() {
  demander([this] {
    SetForegroundWindow(fenetre_.get());
    SetFocus(fenetre_.get());
  });
}

void FenetreWebView2::cacher() {
  demander([this] { ShowWindow(fenetre_.get(), SW_HIDE); });
}

void FenetreWebView2::charger(const std::string& adresse) {
  demander([this, adresse] { vue_->charger(adresse); });
}

void FenetreWebView2::executer_script(const std::string& script) {
  demander([this, script] { vue_->executer_script(script); });
}

std::optional<std::string> FenetreWebView2::adresse() const {
  if (detruite_) return std::nullopt;
  return vue_->adresse();
}

}  // namespace ostrel::plateforme_windows
