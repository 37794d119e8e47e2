#include "windows/webview2/fenetre_webview2.h"

#include <chrono>
#include <memory>

#include "windows/webview2/chargeur_webview2.h"
#include "windows/webview2/pannes_webview2.h"

namespace ostrel::plateforme_windows {
namespace {

constexpr wchar_t CLASSE[] = L"ostrel.fenetre-webview2";
constexpr DWORD STYLE = WS_OVERLAPPEDWINDOW;
// The engine starts its browser processes on first use: generous, for a slow first start.
constexpr auto DELAI_MOTEUR = std::chrono::seconds(60);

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

Resultat<HWND> creer_fenetre_principale(const std::string& titre, WNDPROC procedure) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  description.lpszClassName = CLASSE;
  if (RegisterClassExW(&description) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return Echec{"Fenêtre impossible : " + message_systeme(GetLastError())};
  HWND fenetre = CreateWindowExW(0, CLASSE, en_utf16(titre).c_str(), STYLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr, nullptr, description.hInstance, nullptr);
  if (!fenetre) return Echec{"Fenêtre impossible : " + message_systeme(GetLastError())};
  return fenetre;
}

}  // namespace

FenetreWebView2::FenetreWebView2(const plateforme::ReglagesFenetre& reglages, ContexteFenetreWindows contexte,
                                 CreationEnvironnement creer_environnement)
    : FenetreCommune(reglages),
      contexte_(std::move(contexte)),
      creer_environnement_(std::move(creer_environnement)),
      vivante_(std::make_shared<FenetreWebView2*>(this)) {}

Resultat<std::unique_ptr<FenetreWebView2>> FenetreWebView2::creer(const plateforme::ReglagesFenetre& reglages,
                                                                  ContexteFenetreWindows contexte,
                                                                  CreationEnvironnement creer_environnement) {
  // The engine needs a single-threaded apartment on the UI thread, for the thread's whole life.
  thread_local const ApartementCom com;
  // NOLINTNEXTLINE(modernize-make-unique): the constructor is private.
  std::unique_ptr<FenetreWebView2> fenetre(
      new FenetreWebView2(reglages, std::move(contexte), std::move(creer_environnement)));
  auto fini = std::make_shared<bool>(false);
  auto echec = std::make_shared<std::string>();
  fenetre->demarrer_moteur([fini, echec](const std::string& texte) {
    *echec = texte;
    *fini = true;
  });
  if (!attendre(*fini)) return Echec{"WebView2 n'a pas répondu dans le délai imparti"};
  if (!echec->empty()) return Echec{*echec};
  fenetre->vue_->charger(reglages.adresse_initiale);
  // The procedure reaches this object once it is whole: a failure above destroys the window
  // without it.
  SetWindowLongPtrW(fenetre->fenetre_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fenetre.get()));
  if (reglages.visible) ShowWindow(fenetre->fenetre_.get(), SW_SHOW);
  return fenetre;
}

FenetreWebView2::~FenetreWebView2() {
  // The holder destroys the window without this object's procedure.
  if (fenetre_) SetWindowLongPtrW(fenetre_.get(), GWLP_USERDATA, 0);
  if (controleur_) controleur_->Close();
}

void FenetreWebView2::demarrer_moteur(std::function<void(const std::string& echec)> fini) {
  const std::weak_ptr<FenetreWebView2*> vivante = vivante_;
  const auto environnement_fait = [vivante, fini](HRESULT resultat, ICoreWebView2Environment* environnement) {
    const auto soi = vivante.lock();
    if (!soi) return;
    FenetreWebView2& fenetre = **soi;
    if (FAILED(resultat) || !environnement) return fini(raison_environnement(FAILED(resultat) ? resultat : E_FAIL));
    // Only once an engine exists.
    if (!fenetre.fenetre_) {
      const auto faite = creer_fenetre_principale(fenetre.reglages_.titre, &FenetreWebView2::procedure);
      if (!faite) return fini(faite.texte());
      fenetre.fenetre_.reset(faite.valeur());
      fenetre.icones_.poser(fenetre.fenetre_.get(), GetDpiForWindow(fenetre.fenetre_.get()));
      const SIZE taille = fenetre.taille_exterieure(fenetre.reglages_.largeur, fenetre.reglages_.hauteur);
      SetWindowPos(fenetre.fenetre_.get(), nullptr, 0, 0, taille.cx, taille.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ComPtr<ICoreWebView2Environment> env(environnement);
    const HRESULT depart = environnement->CreateCoreWebView2Controller(
        fenetre.fenetre_.get(),
        gestionnaire<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
            [vivante, fini, env](HRESULT resultat, ICoreWebView2Controller* controleur) {
              const auto soi = vivante.lock();
              if (!soi) return;
              if (FAILED(resultat) || !controleur)
                return fini("Vue WebView2 impossible : " + raison_environnement(FAILED(resultat) ? resultat : E_FAIL));
              fini((*soi)->brancher(env, controleur));
            })
            .Get());
    if (FAILED(depart)) fini("Vue WebView2 impossible : " + raison_environnement(depart));
  };
  const HRESULT depart =
      creer_environnement_(gestionnaire<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                               IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, environnement_fait)
                               .Get());
  if (FAILED(depart)) fini(raison_environnement(depart));
}

std::string FenetreWebView2::brancher(ComPtr<ICoreWebView2Environment> environnement,
                                      ComPtr<ICoreWebView2Controller> controleur) {
  ComPtr<ICoreWebView2> vue;
  if (const HRESULT resultat = controleur->get_CoreWebView2(&vue); FAILED(resultat) || !vue) {
    controleur->Close();
    return "Vue WebView2 impossible : " + raison_environnement(FAILED(resultat) ? resultat : E_FAIL);
  }
  SuiviVue suivi{
      .adresse = [this](std::optional<std::string> adresse) { adresse_changee(std::move(adresse)); },
      .debut_chargement = [this] { chargement_commence(); },
      .fin_chargement = [this] { chargement_fini(); },
      .panne = [this](COREWEBVIEW2_PROCESS_FAILED_KIND genre, const std::string& raison) { panne(genre, raison); },
  };
  auto branchee = VueWebView2::brancher(vue, environnement, reglages_, contexte_, std::move(suivi));
  if (!branchee) {
    controleur->Close();
    return branchee.texte();
  }
  controleur_ = std::move(controleur);
  vue_ = std::move(branchee.valeur());
  ajuster_vue();
  // A view made while its window is hidden, as with "--cache", is told so.
  montrer_vue(IsWindowVisible(fenetre_.get()) && !IsIconic(fenetre_.get()));
  return {};
}

void FenetreWebView2::abandonner_moteur() {
  vue_.reset();
  if (controleur_) controleur_->Close();
  controleur_.Reset();
}

void FenetreWebView2::panne(COREWEBVIEW2_PROCESS_FAILED_KIND genre, const std::string& raison) {
  const std::weak_ptr<FenetreWebView2*> vivante = vivante_;
  if (contexte_.ui.executer_apres([vivante, genre, raison] {
        if (const auto soi = vivante.lock()) (*soi)->suivre_panne(genre, raison);
      }))
    return;
  suivre_panne(genre, raison);
}

void FenetreWebView2::suivre_panne(COREWEBVIEW2_PROCESS_FAILED_KIND genre, const std::string& raison) {
  switch (suite_panne(genre)) {
    case SuitePanne::rien: processus_perdu(nom_processus(genre), raison); return;
    case SuitePanne::recreer: abandonner_moteur(); [[fallthrough]];
    case SuitePanne::recharger: page_perdue(nom_processus(genre), raison);
  }
}

void FenetreWebView2::moteur_reprendre(const std::string& adresse) {
  if (vue_) return vue_->charger(adresse);
  demarrer_moteur([this, adresse](const std::string& echec) {
    if (echec.empty())
      vue_->charger(adresse);
    else
      page_perdue(nom_processus(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED), echec);
  });
}

void FenetreWebView2::montrer_vue(bool visible) {
  if (controleur_) controleur_->put_IsVisible(visible ? TRUE : FALSE);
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
      detruite();
      abandonner_moteur();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(fenetre, GWLP_USERDATA, 0);
      (void)fenetre_.release();
      return DefWindowProcW(fenetre, message, wparam, lparam);
    case WM_SHOWWINDOW: montrer_vue(wparam && !IsIconic(fenetre)); return 0;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) ajuster_vue();
      montrer_vue(wparam != SIZE_MINIMIZED && IsWindowVisible(fenetre));
      return 0;
    case WM_MOVE:
      if (controleur_) controleur_->NotifyParentWindowPositionChanged();
      return 0;
    case WM_GETMINMAXINFO: {
      const SIZE minimum = taille_exterieure(reglages_.largeur_min, reglages_.hauteur_min);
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
    default: return DefWindowProcW(fenetre, message, wparam, lparam);
  }
}

void FenetreWebView2::confier_a_ui(std::function<void()> travail) { contexte_.ui.executer(std::move(travail)); }

void FenetreWebView2::moteur_desminimiser() { restaurer_si_minimisee(fenetre_.get()); }

void FenetreWebView2::moteur_afficher() { ShowWindow(fenetre_.get(), SW_SHOW); }

void FenetreWebView2::moteur_donner_focus() {
  SetForegroundWindow(fenetre_.get());
  SetFocus(fenetre_.get());
}

void FenetreWebView2::moteur_cacher() { ShowWindow(fenetre_.get(), SW_HIDE); }

// Without a controller (the browser process is gone and the page waits to be shown again), there
// is nothing to load into or run in.
void FenetreWebView2::moteur_charger(const std::string& adresse) {
  if (vue_) vue_->charger(adresse);
}

void FenetreWebView2::moteur_executer(const std::string& script) {
  if (vue_) vue_->executer_script(script);
}

}  // namespace ostrel::plateforme_windows
