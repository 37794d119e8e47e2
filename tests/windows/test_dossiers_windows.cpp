// Known folders, the environment rules and the overrides as Windows defines them.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "application/chemins.h"
#include "outils/noms_cas.h"
#include "outils_essais.h"
#include "windows/dossiers_windows.h"
#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

using plateforme_windows::DossiersWindows;
using plateforme_windows::sans_prefixe_etendu;

std::filesystem::path dossier_connu(REFKNOWNFOLDERID dossier) {
  wchar_t* chemin = nullptr;
  const HRESULT resultat = SHGetKnownFolderPath(dossier, 0, nullptr, &chemin);
  const plateforme_windows::MemoireCom libere(chemin);
  return SUCCEEDED(resultat) ? std::filesystem::path(chemin) : std::filesystem::path();
}

struct CasPrefixe {
  std::wstring dossier;
  std::wstring attendu;
};

// Readable test names: the folder given, its backslashes as slashes and anything else outside
// printable ASCII as "_" (a name's last backslash would join it to the next in ctest's list).
void PrintTo(const CasPrefixe& cas, std::ostream* sortie) {
  for (const wchar_t signe : cas.dossier)
    *sortie << (signe == L'\\' ? '/' : signe >= 0x20 && signe < 0x7F ? static_cast<char>(signe) : '_');
}

class PrefixeEtendu : public ::testing::TestWithParam<CasPrefixe> {};

TEST_P(PrefixeEtendu, EstRetireDuDossierDuProgramme) {
  EXPECT_EQ(sans_prefixe_etendu(GetParam().dossier), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PrefixeEtendu,
    ::testing::Values(CasPrefixe{LR"(\\?\C:\Programmes\Ostrel)", LR"(C:\Programmes\Ostrel)"},
                      CasPrefixe{LR"(\\?\UNC\serveur\partage\Ostrel)", LR"(\\serveur\partage\Ostrel)"},
                      CasPrefixe{LR"(C:\Programmes\Ostrel)", LR"(C:\Programmes\Ostrel)"},
                      CasPrefixe{LR"(\\serveur\partage)", LR"(\\serveur\partage)"},
                      // Only the prefix counts, nothing else of what follows.
                      CasPrefixe{LR"(\\?\)", L""}, CasPrefixe{LR"(\\.\C:\Ostrel)", LR"(\\.\C:\Ostrel)"},
                      // Not valid Unicode (a lone surrogate): kept as it is.
                      CasPrefixe{std::wstring(LR"(\\?\C:\a)") + L'\xD800', std::wstring(LR"(\\?\C:\a)") + L'\xD800'}),
    ostrel::essais::nommer_par(&CasPrefixe::dossier));

TEST(DossiersWindows, LesDossiersConnusDuSysteme) {
  const DossiersWindows dossiers;
  EXPECT_EQ(dossiers.telechargements(), dossier_connu(FOLDERID_Downloads));
  EXPECT_EQ(dossiers.configuration(), dossier_connu(FOLDERID_RoamingAppData));
  EXPECT_FALSE(dossiers.telechargements()->empty());
  EXPECT_EQ(dossiers.dossier_executable(), programme_aide().parent_path());
}

TEST(DossiersWindows, SansSurchargeLesValeursParDefaut) {
  const VariableEssai python(L"OSTREL_PYTHON", std::nullopt), racine(L"OSTREL_RACINE", std::nullopt),
      donnees(L"OSTREL_DONNEES", std::nullopt), port(L"OSTREL_PORT", std::nullopt),
      locales(L"LOCALAPPDATA", LR"(C:\Utilisateurs\Élise\AppData\Local)");
  const DossiersWindows dossiers;
  const auto valeurs = resoudre_valeurs(dossiers);
  const auto base = programme_aide().parent_path();
  EXPECT_EQ(valeurs.python, base / L"python" / L"python.exe");
  EXPECT_EQ(valeurs.racine, base / L"racine");
  EXPECT_EQ(valeurs.donnees.native(), LR"(C:\Utilisateurs\Élise\AppData\Local\Zorvane)");
  EXPECT_EQ(valeurs.port, 8775);
}

struct CasDonnees {
  std::optional<std::wstring> locales;
  std::optional<std::wstring> profil;
  std::wstring attendu;
};

// Readable test names: the folder expected.
void PrintTo(const CasDonnees& cas, std::ostream* sortie) {
  std::string nom = plateforme_windows::en_utf8(cas.attendu);
  std::replace(nom.begin(), nom.end(), '\\', '/');
  *sortie << nom;
}

class DonneesSansSurcharge : public ::testing::TestWithParam<CasDonnees> {};

TEST_P(DonneesSansSurcharge, SuiventLocalAppDataPuisLeProfil) {
  const VariableEssai surcharge(L"OSTREL_DONNEES", std::nullopt), locales(L"LOCALAPPDATA", GetParam().locales),
      profil(L"USERPROFILE", GetParam().profil);
  EXPECT_EQ(resoudre_valeurs(DossiersWindows()).donnees.native(), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(Cas, DonneesSansSurcharge,
                         ::testing::Values(CasDonnees{LR"(D:\Local)", LR"(C:\Users\elise)", LR"(D:\Local\Zorvane)"},
                                           CasDonnees{std::nullopt, LR"(C:\Users\elise)",
                                                      LR"(C:\Users\elise\AppData\Local\Zorvane)"},
                                           CasDonnees{std::nullopt, std::nullopt, LR"(AppData\Local\Zorvane)"},
                                           // Set, even to the empty text, it is used.
                                           CasDonnees{L"", LR"(C:\Users\elise)", L"Zorvane"}),
                         ostrel::essais::nommer_par(&CasDonnees::locales));

TEST(DossiersWindows, LesSurchargesSontPrisesTellesQuellesEtSansEgardALaCasse) {
  // Windows compares the names of variables without regard to letter case.
  const VariableEssai python(L"ostrel_python", L""), racine(L"Ostrel_Racine", LR"(E:\racine)"),
      donnees(L"OSTREL_DONNEES", LR"(E:\données)"), port(L"ostrel_port", L"+00080");
  const auto valeurs = resoudre_valeurs(DossiersWindows());
  EXPECT_EQ(valeurs.python.native(), L"");
  EXPECT_EQ(valeurs.racine.native(), LR"(E:\racine)");
  EXPECT_EQ(valeurs.donnees.native(), LR"(E:\données)");
  EXPECT_EQ(valeurs.port, 80);
}

}  // namespace
}  // namespace ostrel::essais_windows
