// The tray against the real Shell_NotifyIconW and popup menus (Wine's, under Xvfb): the menu built,
// changed from another thread, read back, and driven through the messages the tray window handles;
// the icon's size and its removal.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "outils_essais.h"
#include "plateau/plateau.h"
#include "windows/plateau_windows.h"

namespace ostrel::essais_windows {
namespace {

using plateforme::EvenementIcone;
using plateforme_windows::FilUi;
using plateforme_windows::IconePlateauWindows;

struct Ligne {
  std::wstring libelle;
  bool grisee;
  bool cochee;
  bool separateur;
};

std::vector<Ligne> lire(HMENU menu) {
  std::vector<Ligne> lignes;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t texte[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = texte;
    info.cch = 255;
    GetMenuItemInfoW(menu, i, TRUE, &info);
    lignes.push_back(
        {texte, (info.fState & MFS_GRAYED) != 0, (info.fState & MFS_CHECKED) != 0, (info.fType & MFT_SEPARATOR) != 0});
  }
  return lignes;
}

UINT commande(HMENU menu, const std::wstring& libelle) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t texte[256] = {};
    GetMenuStringW(menu, i, texte, 255, MF_BYPOSITION);
    if (libelle == texte) return GetMenuItemID(menu, i);
  }
  return 0;
}

NOTIFYICONDATAW identite_icone(HWND fenetre) {
  NOTIFYICONDATAW identite{};
  identite.cbSize = sizeof identite;
  identite.hWnd = fenetre;
  identite.uID = 1;
  return identite;
}

// The notification area holds the icon of this window.
bool montree(HWND fenetre) {
  NOTIFYICONDATAW identite = identite_icone(fenetre);
  return Shell_NotifyIconW(NIM_MODIFY, &identite) != FALSE;
}

class PlateauWindows : public ::testing::Test {
 protected:
  PlateauWindows()
      : faite(IconePlateauWindows::creer(ui, menu_plateau(/*ouverture=*/false, /*majs_auto=*/true),
                                         {.sur_menu = [this](const std::string& id) { choix.push_back(id); },
                                          .sur_icone = [this](const EvenementIcone& e) { evenements.push_back(e); }})
                  .valeur()),
        icone(*faite) {}

  FilUi ui = FilUi::creer().valeur();
  std::vector<std::string> choix;
  std::vector<EvenementIcone> evenements;
  std::unique_ptr<IconePlateauWindows> faite;
  IconePlateauWindows& icone;
};

TEST_F(PlateauWindows, LeMenuDeDepart) {
  const auto lignes = lire(icone.menu());
  std::vector<std::wstring> libelles;
  for (const auto& ligne : lignes) libelles.push_back(ligne.separateur ? L"---" : ligne.libelle);
  // The empty status lines are left out; "&" would be read as a shortcut mark, none here.
  EXPECT_EQ(libelles,
            (std::vector<std::wstring>{
                L"Lecture de l'état…", L"IA : …", L"Machine virtuelle : …", L"---", L"Ouvrir le tableau de bord",
                L"Navigateur de la machine virtuelle", L"Lancer un passage", L"Se connecter à Claude…", L"---",
                L"Démarrer la machine virtuelle", L"---", L"Ouvrir à la connexion",
                L"Vérifier les mises à jour chaque jour", L"Rechercher les mises à jour…", L"---", L"Quitter Ostrel"}));
  EXPECT_TRUE(lignes[0].grisee);
  EXPECT_TRUE(lignes[2].grisee);
  EXPECT_FALSE(lignes[4].grisee);
  EXPECT_FALSE(lignes[11].cochee);
  EXPECT_TRUE(lignes[12].cochee);
}

TEST_F(PlateauWindows, LesChangementsVenusDUnAutreFilArriventAuFilDeLInterface) {
  std::thread([this] {
    icone.changer_libelle("i-trancher", "3 annonce(s) à trancher");
    icone.changer_libelle("i-passage", "");
    icone.changer_libelle("i-message", "Tom & Jerry");
    icone.changer_actif("passage", false);
    icone.changer_coche("ouverture", true);
    icone.changer_coche("majs-auto", false);
    // A tick on an action and an unknown id are ignored.
    icone.changer_coche("quitter", true);
    icone.changer_libelle("inconnu", "x");
  }).join();
  ASSERT_TRUE(pomper_jusqu_a([&] { return commande(icone.menu(), L"3 annonce(s) à trancher") != 0; }));
  const auto lignes = lire(icone.menu());
  ASSERT_EQ(lignes.size(), 17u);
  // "i-passage" emptied is gone; "i-trancher" took its place at the top, "i-message" shows after
  // the other status lines, its "&" doubled so that the menu shows it as written.
  EXPECT_EQ(lignes[0].libelle, L"3 annonce(s) à trancher");
  EXPECT_EQ(lignes[1].libelle, L"IA : …");
  EXPECT_EQ(lignes[3].libelle, L"Tom && Jerry");
  EXPECT_TRUE(lignes[3].grisee);
  EXPECT_EQ(lignes[7].libelle, L"Lancer un passage");
  EXPECT_TRUE(lignes[7].grisee);
  EXPECT_TRUE(lignes[12].cochee);
  EXPECT_FALSE(lignes[13].cochee);
  EXPECT_FALSE(lignes[16].cochee);
}

TEST_F(PlateauWindows, UnChoixDuMenuArriveParWmCommandSaufPourLesLignesGrisees) {
  const HWND fenetre = icone.fenetre();
  SendMessageW(fenetre, WM_COMMAND, commande(icone.menu(), L"Quitter Ostrel"), 0);
  SendMessageW(fenetre, WM_COMMAND, commande(icone.menu(), L"Lecture de l'état…"), 0);
  icone.changer_actif("quitter", false);
  SendMessageW(fenetre, WM_COMMAND, commande(icone.menu(), L"Quitter Ostrel"), 0);
  SendMessageW(fenetre, WM_COMMAND, 999, 0);
  SendMessageW(fenetre, WM_COMMAND, commande(icone.menu(), L"Ouvrir à la connexion"), 0);
  EXPECT_EQ(choix, (std::vector<std::string>{"quitter", "ouverture"}));
}

TEST_F(PlateauWindows, LesClicsSurLIconeEtLeMenuAuBoutonSecondaire) {
  const HWND fenetre = icone.fenetre();
  SendMessageW(fenetre, IconePlateauWindows::MESSAGE_ICONE, 1, WM_LBUTTONDOWN);
  SendMessageW(fenetre, IconePlateauWindows::MESSAGE_ICONE, 1, WM_LBUTTONUP);
  ASSERT_EQ(evenements.size(), 2u);
  EXPECT_EQ(evenements[1].genre, EvenementIcone::Genre::clic);
  EXPECT_EQ(evenements[1].bouton, EvenementIcone::Bouton::principal);
  EXPECT_EQ(evenements[1].etat, EvenementIcone::EtatBouton::relache);
  EXPECT_EQ(evenements[0].etat, EvenementIcone::EtatBouton::enfonce);

  // The secondary button opens the menu, a modal loop on this thread: another thread finds it
  // shown and closes it.
  bool menu_vu = false;
  std::thread fermeture([&] {
    for (int essai = 0; essai < 400 && !menu_vu; ++essai) {
      const HWND popup = FindWindowW(L"#32768", nullptr);
      if (popup && IsWindowVisible(popup)) {
        menu_vu = true;
        PostMessageW(fenetre, WM_CANCELMODE, 0, 0);
      } else {
        Sleep(25);
      }
    }
  });
  SendMessageW(fenetre, IconePlateauWindows::MESSAGE_ICONE, 1, WM_RBUTTONUP);
  fermeture.join();
  EXPECT_TRUE(menu_vu);
  EXPECT_EQ(evenements.back().bouton, EvenementIcone::Bouton::secondaire);
  EXPECT_TRUE(choix.empty());
}

TEST_F(PlateauWindows, LIconeRevientQuandLaBarreDesTachesRenait) {
  NOTIFYICONDATAW identite = identite_icone(icone.fenetre());
  ASSERT_TRUE(montree(icone.fenetre()));
  // Explorer restarting loses every icon, then broadcasts "TaskbarCreated".
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &identite));
  ASSERT_FALSE(montree(icone.fenetre()));
  SendMessageW(icone.fenetre(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(montree(icone.fenetre()));
}

// The notification area shows small icons at the DPI of its monitor: the icon is loaded at that
// size, again at each change of DPI, and given to the area again.
TEST_F(PlateauWindows, LIconeEstChargeeALaTailleDuDpiEtRechargeeQuandIlChange) {
  const HWND fenetre = icone.fenetre();
  EXPECT_EQ(largeur_icone(icone.icone()), GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(fenetre)));
  for (const UINT dpi : {144u, 120u, 192u}) {
    RECT proposee{};
    SendMessageW(fenetre, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&proposee));
    EXPECT_EQ(largeur_icone(icone.icone()), GetSystemMetricsForDpi(SM_CXSMICON, dpi)) << dpi;
  }
  EXPECT_TRUE(montree(fenetre));
}

// The process ends without destructors: the factory takes its icons away first, else Windows keeps
// showing them until the mouse passes over.
TEST(FabriquePlateauWindows, RetireChaqueIconeQuElleAFaiteEtQuiVitEncore) {
  FilUi ui = FilUi::creer().valeur();
  plateforme_windows::FabriquePlateauWindows fabrique(ui);
  const auto restee = fabrique.creer(menu_plateau(false, true), {}).valeur();
  auto partie = fabrique.creer(menu_plateau(false, true), {}).valeur();
  const HWND fenetre = dynamic_cast<IconePlateauWindows&>(*restee).fenetre();
  partie.reset();
  ASSERT_TRUE(montree(fenetre));
  fabrique.retirer_icones();
  EXPECT_FALSE(montree(fenetre));
}

}  // namespace
}  // namespace ostrel::essais_windows
