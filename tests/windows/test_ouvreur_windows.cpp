// The opener: the shell's "open" verb and Explorer showing a file, for real (Wine's shell under Xvfb).
#include <windows.h>

#include <gtest/gtest.h>

#include "commun/fichiers.h"
#include "outils_essais.h"
#include "windows/ouvreur_windows.h"
#include "windows/registre_windows.h"

namespace ostrel::essais_windows {
namespace {

using namespace plateforme_windows;

void supprimer_cle(const std::wstring& cle) { RegDeleteTreeW(HKEY_CURRENT_USER, cle.c_str()); }

TEST(OuvreurWindows, LeVerbeOpenDuShellLanceLeGestionnaireDuSchema) {
  // A scheme of the test's own whose handler reports the address it is given.
  DossierEssai dossier;
  const auto rapport = dossier.chemin() / L"adresse.txt";
  const std::wstring cle = LR"(Software\Classes\ostrel-essai-ouvreur)";
  const std::wstring commande = L"\"" + programme_aide().native() + L"\" temoin \"" + rapport.native() + L"\" \"%1\"";
  ASSERT_TRUE(ecrire_texte({cle, L""}, L"URL:essai"));
  ASSERT_TRUE(ecrire_texte({cle, L"URL Protocol"}, L""));
  ASSERT_TRUE(ecrire_texte({cle + LR"(\shell\open\command)", L""}, commande));
  // Windows reads a user's classes (HKCU\Software\Classes) merged into HKEY_CLASSES_ROOT; Wine 8
  // reads HKEY_CLASSES_ROOT alone (the machine's classes): the handler is put there too.
  const std::wstring cle_wine = L"ostrel-essai-ouvreur";
  if (sous_wine()) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, cle_wine.c_str(), L"URL Protocol", REG_SZ, L"", sizeof(wchar_t)),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, (cle_wine + LR"(\shell\open\command)").c_str(), nullptr, REG_SZ,
                              commande.c_str(), static_cast<DWORD>((commande.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  FilUi ui = FilUi::creer().valeur();
  OuvreurWindows ouvreur(ui);
  ouvreur.ouvrir_adresse("ostrel-essai-ouvreur://page?été=1");
  EXPECT_EQ(attendre_fichier(rapport), "ostrel-essai-ouvreur://page?été=1\n");
  supprimer_cle(cle);
  if (sous_wine()) RegDeleteTreeW(HKEY_CLASSES_ROOT, cle_wine.c_str());
}

TEST(OuvreurWindows, LesPagesDeReglagesDeWindows) {
  EXPECT_EQ(adresse_reglages(plateforme::PageReglages::son), "ms-settings:sound");
  EXPECT_EQ(adresse_reglages(plateforme::PageReglages::micro), "ms-settings:privacy-microphone");
}

TEST(OuvreurWindows, ReveleUnFichierDansUneFenetreDeSonDossier) {
  DossierEssai dossier;
  const auto fichier = dossier.chemin() / L"rapport 1.pdf";
  ASSERT_FALSE(reserver_fichier(fichier));
  FilUi ui = FilUi::creer().valeur();
  OuvreurWindows ouvreur(ui);
  ouvreur.reveler_fichier(fichier);
  // Explorer's window is titled with the folder's name (Wine's class is ExplorerWClass, Windows'
  // CabinetWClass). Wine shows the folder without selecting the file, which cannot be read here.
  const std::wstring titre = dossier.chemin().filename().native();
  HWND fenetre = nullptr;
  EXPECT_TRUE(pomper_jusqu_a([&] {
    fenetre = FindWindowW(nullptr, titre.c_str());
    return fenetre != nullptr && IsWindowVisible(fenetre);
  }));
  if (fenetre) PostMessageW(fenetre, WM_CLOSE, 0, 0);
}

}  // namespace
}  // namespace ostrel::essais_windows
