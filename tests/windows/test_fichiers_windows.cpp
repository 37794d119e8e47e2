// The shell's small files on Windows, and the command-line quoting its launches rely on.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "commun/fichiers.h"
#include "outils/noms_cas.h"
#include "outils_essais.h"
#include "windows/ligne_commande_windows.h"
#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

TEST(FichiersWindows, LeRemplacementEstEntierOuNEstPas) {
  DossierEssai dossier;
  const auto chemin = dossier.chemin() / L"mises-à-jour.json";
  ASSERT_FALSE(remplacer_fichier(chemin, R"({"automatique":true})"));
  ASSERT_FALSE(remplacer_fichier(chemin, R"({"automatique":false})"));
  EXPECT_EQ(lire_fichier(chemin), R"({"automatique":false})");
  // A reader holds the file: Wine refuses to rename over it, as Windows does without POSIX
  // rename semantics; recent Windows may replace it. Either way no one sees half of it.
  std::FILE* lecteur = ouvrir_fichier(chemin, "rb");
  ASSERT_NE(lecteur, nullptr);
  const auto erreur = remplacer_fichier(chemin, R"({"automatique":true})");
  std::fclose(lecteur);
  EXPECT_EQ(lire_fichier(chemin), erreur ? R"({"automatique":false})" : R"({"automatique":true})");
  // Nothing left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier.chemin()), {}), 1);
}

TEST(FichiersWindows, ReserverRefuseToutCeQuiExisteDeja) {
  DossierEssai dossier;
  const auto fichier = dossier.chemin() / L"rapport.pdf";
  EXPECT_FALSE(reserver_fichier(fichier));
  EXPECT_EQ(reserver_fichier(fichier), std::errc::file_exists);
  // A folder too, which Windows reports as "access denied".
  EXPECT_EQ(reserver_fichier(dossier.chemin()), std::errc::file_exists);
  EXPECT_EQ(reserver_fichier(dossier.chemin() / L"absent" / L"x"), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(lire_fichier(dossier.chemin()));
}

TEST(FichiersWindows, UnFichierOuvertNEstPasHeriteParLesEnfants) {
  DossierEssai dossier;
  std::FILE* fichier = ouvrir_fichier(dossier.chemin() / L"f", "wbx");
  ASSERT_NE(fichier, nullptr);
  DWORD drapeaux = 0;
  ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fichier))), &drapeaux));
  EXPECT_EQ(drapeaux & HANDLE_FLAG_INHERIT, 0u);
  std::fclose(fichier);
}

class CitationArgument : public ::testing::TestWithParam<std::wstring> {};

// What the child's runtime reads back is the argument given, whatever it holds.
TEST_P(CitationArgument, RevientIntactDeCommandLineToArgvW) {
  const std::wstring ligne =
      L"\"C:\\Programmes\\Ostrel\\python\\python.exe\" " + plateforme_windows::citer_argument(GetParam()) + L" fin";
  int nombre = 0;
  wchar_t** arguments = CommandLineToArgvW(ligne.c_str(), &nombre);
  const plateforme_windows::MemoireLocale liberes(arguments);
  ASSERT_EQ(nombre, 3);
  EXPECT_EQ(arguments[0], std::wstring(L"C:\\Programmes\\Ostrel\\python\\python.exe"));
  EXPECT_EQ(arguments[1], GetParam());
  EXPECT_EQ(arguments[2], std::wstring(L"fin"));
}

INSTANTIATE_TEST_SUITE_P(Cas, CitationArgument,
                         ::testing::Values(L"--port", L"", L"deux mots", L"C:\\dossier avec espace\\", L"a\"b",
                                           L"a\\\"b", L"\\\\serveur\\partage", L"fin\\", L"été\t€", L"\"", L"\\\\\""),
                         ostrel::essais::NomDuCas{});

TEST(LigneCommande, LeProgrammeEntreGuillemetsPuisLesArguments) {
  EXPECT_EQ(plateforme_windows::ligne_commande(L"C:\\Program Files\\Ostrel\\ostrel.exe", {"--cache"}),
            L"\"C:\\Program Files\\Ostrel\\ostrel.exe\" --cache");
}

}  // namespace
}  // namespace ostrel::essais_windows
