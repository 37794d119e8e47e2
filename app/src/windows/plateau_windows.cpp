#include "windows/plateau_windows.h"

#include <shellapi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "windows/icone_programme.h"
#include "windows/menu_plateau_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::plateforme_windows {
namespace {

using plateforme::EvenementIcone;

constexpr wchar_t CLASSE[] = L"ostrel.plateau";
constexpr UINT ID_ICONE = 1;

// The icon's mouse messages as portable events; nothing for the others.
std::optional<EvenementIcone> evenement_icone(UINT souris) {
  using G = EvenementIcone::Genre;
  using B = EvenementIcone::Bouton;
  using E = EvenementIcone::EtatBouton;
  switch (souris) {
    case WM_LBUTTONDOWN: return EvenementIcone{G::clic, B::principal, E::enfonce};
    case WM_LBUTTONUP: return EvenementIcone{G::clic, B::principal, E::relache};
    case WM_LBUTTONDBLCLK: return EvenementIcone{G::double_clic, B::principal, E::enfonce};
    case WM_RBUTTONDOWN: return EvenementIcone{G::clic, B::secondaire, E::enfonce};
    case WM_RBUTTONUP: return EvenementIcone{G::clic, B::secondaire, E::relache};
    case WM_RBUTTONDBLCLK: return EvenementIcone{G::double_clic, B::secondaire, E::enfonce};
    case WM_MBUTTONDOWN: return EvenementIcone{G::clic, B::milieu, E::enfonce};
    case WM_MBUTTONUP: return EvenementIcone{G::clic, B::milieu, E::relache};
    case WM_MBUTTONDBLCLK: return EvenementIcone{G::double_clic, B::milieu, E::enfonce};
    case WM_MOUSEMOVE: return EvenementIcone{G::deplacement, B::aucun, E::relache};
    default: return std::nullopt;
  }
}

}  // namespace

struct IconePlateauWindows::Noyau {
  Noyau(plateforme::GestionnairesPlateau rappels, MenuPlateau menu_plateau)
      : gestionnaires(std::move(rappels)),
        menu(std::move(menu_plateau)),
        barre_des_taches_creee(RegisterWindowMessageW(L"TaskbarCreated")) {}

  // The window's procedure finds the core by address: it is made in place, then given its window.
  static Resultat<std::shared_ptr<Noyau>> creer(const std::vector<plateforme::ElementMenu>& description,
                                                plateforme::GestionnairesPlateau rappels) {
    auto menu = MenuPlateau::creer(description);
    if (!menu) return menu.echec();
    auto noyau = std::make_shared<Noyau>(std::move(rappels), std::move(menu).valeur());
    auto cree = creer_fenetre_cachee(CLASSE, &Noyau::procedure, nullptr, noyau.get());
    if (!cree) return Echec{"Icône de la zone de notification impossible : " + cree.texte()};
    noyau->fenetre = std::move(cree).valeur();
    if (const auto chargee = noyau->charger_icone(GetDpiForWindow(noyau->fenetre.get())); !chargee)
      return Echec{"Icône de l'application illisible : " + chargee.texte()};
    // Without a taskbar yet (a start at login may come before Explorer's), the icon comes with
    // "TaskbarCreated".
    noyau->montrer();
    return noyau;
  }

  ~Noyau() {
    if (fenetre) retirer();
  }

  NOTIFYICONDATAW identite() const {
    NOTIFYICONDATAW donnees{};
    donnees.cbSize = sizeof donnees;
    donnees.hWnd = fenetre.get();
    donnees.uID = ID_ICONE;
    return donnees;
  }

  // The notification area shows small icons, at the DPI of the taskbar's monitor; the icon shown
  // until now goes only once replaced.
  Resultat<void> charger_icone(UINT dpi) {
    auto chargee = icone_programme(TailleIcone::petite, dpi);
    if (!chargee) return chargee.echec();
    icone = std::move(chargee.valeur());
    return {};
  }

  // Adds the icon, or gives the one already shown the current image: Explorer also broadcasts
  // "TaskbarCreated" when the display's scale changes, with the icons still in place.
  void montrer() const {
    NOTIFYICONDATAW donnees = identite();
    donnees.uFlags = NIF_MESSAGE | NIF_ICON;
    donnees.uCallbackMessage = MESSAGE_ICONE;
    donnees.hIcon = icone.get();
    if (!Shell_NotifyIconW(NIM_MODIFY, &donnees)) Shell_NotifyIconW(NIM_ADD, &donnees);
  }

  void retirer() const {
    NOTIFYICONDATAW donnees = identite();
    Shell_NotifyIconW(NIM_DELETE, &donnees);
  }

  void ouvrir_menu() const {
    POINT point{};
    GetCursorPos(&point);
    // The menu closes when the user clicks elsewhere only if its window is in the foreground.
    SetForegroundWindow(fenetre.get());
    const UINT alignement = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    TrackPopupMenuEx(menu.menu(), TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | alignement, point.x, point.y, fenetre.get(),
                     nullptr);
    PostMessageW(fenetre.get(), WM_NULL, 0, 0);
  }

  static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* noyau = objet_de<Noyau>(fenetre);
    if (!noyau) return DefWindowProcW(fenetre, message, wparam, lparam);
    if (message == MESSAGE_ICONE) {
      const UINT souris = LOWORD(lparam);
      if (const auto evenement = evenement_icone(souris); evenement && noyau->gestionnaires.sur_icone)
        noyau->gestionnaires.sur_icone(*evenement);
      if (souris == WM_RBUTTONUP) noyau->ouvrir_menu();
      return 0;
    }
    if (message == WM_COMMAND && HIWORD(wparam) == 0) {
      if (const auto id = noyau->menu.choix(LOWORD(wparam)); id && noyau->gestionnaires.sur_menu)
        noyau->gestionnaires.sur_menu(*id);
      return 0;
    }
    if (message == WM_DPICHANGED) {
      if (noyau->charger_icone(LOWORD(wparam))) noyau->montrer();
      return 0;
    }
    if (message == noyau->barre_des_taches_creee) {
      (void)noyau->charger_icone(GetDpiForWindow(fenetre));
      noyau->montrer();
      return 0;
    }
    return DefWindowProcW(fenetre, message, wparam, lparam);
  }

  plateforme::GestionnairesPlateau gestionnaires;
  MenuPlateau menu;
  PoigneeIcone icone;
  UINT barre_des_taches_creee;
  PoigneeFenetre fenetre;
};

Resultat<std::unique_ptr<IconePlateauWindows>> IconePlateauWindows::creer(
    FilUi& ui, const std::vector<plateforme::ElementMenu>& menu, plateforme::GestionnairesPlateau gestionnaires) {
  auto noyau = Noyau::creer(menu, std::move(gestionnaires));
  if (!noyau) return noyau.echec();
  return std::unique_ptr<IconePlateauWindows>(new IconePlateauWindows(ui, std::move(noyau).valeur()));
}

IconePlateauWindows::IconePlateauWindows(FilUi& ui, std::shared_ptr<Noyau> partage)
    : IconePlateauSurUi(std::shared_ptr<plateforme::MenuPlateauNatif>(partage, &partage->menu),
                        [&ui](std::function<void()> travail) { return ui.executer(std::move(travail)); }),
      noyau_(std::move(partage)) {}

IconePlateauWindows::~IconePlateauWindows() = default;

HWND IconePlateauWindows::fenetre() const { return noyau_->fenetre.get(); }

HMENU IconePlateauWindows::menu() const { return noyau_->menu.menu(); }

HICON IconePlateauWindows::icone() const { return noyau_->icone.get(); }

Resultat<std::unique_ptr<plateforme::IconePlateau>> FabriquePlateauWindows::creer(
    const std::vector<plateforme::ElementMenu>& menu, plateforme::GestionnairesPlateau gestionnaires) {
  auto icone = IconePlateauWindows::creer(ui_, menu, std::move(gestionnaires));
  if (!icone) return icone.echec();
  icones_.push_back(icone.valeur()->noyau_);
  return std::move(icone).valeur();
}

void FabriquePlateauWindows::retirer_icones() {
  for (const auto& icone : icones_)
    if (const auto noyau = icone.lock()) noyau->retirer();
}

}  // namespace ostrel::plateforme_windows
