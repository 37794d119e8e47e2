// The installer hand-over: the package written to a private temporary folder and started through
// the shell's "open" verb, here a test program standing for the NSIS installer.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "commun/fichiers.h"
#include "outils_essais.h"
#include "windows/installateur_windows.h"
#include "windows/possession_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

using plateforme_windows::InstallateurWindows;

// std::filesystem::last_write_time cannot change a folder's time on Windows (it opens without
// FILE_FLAG_BACKUP_SEMANTICS).
void vieillir(const std::filesystem::path& dossier, std::chrono::hours age) {
  const plateforme_windows::Poignee poignee = plateforme_windows::poignee(
      CreateFileW(dossier.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(poignee);
  FILETIME maintenant;
  GetSystemTimeAsFileTime(&maintenant);
  ULARGE_INTEGER temps{{maintenant.dwLowDateTime, maintenant.dwHighDateTime}};
  temps.QuadPart -= static_cast<ULONGLONG>(age.count()) * 3600ULL * 10'000'000ULL;
  const FILETIME ancien{temps.LowPart, temps.HighPart};
  ASSERT_TRUE(SetFileTime(poignee.get(), nullptr, nullptr, &ancien));
}

// The stand-in installer may still be ending when its report is there: its file is removed
// once it is free.
void retirer(const std::filesystem::path& dossier) {
  std::error_code erreur;
  EXPECT_TRUE(pomper_jusqu_a([&] { return std::filesystem::remove_all(dossier, erreur), !erreur; }))
      << erreur.message();
}

std::vector<std::uint8_t> octets(const std::filesystem::path& chemin) {
  const auto contenu = lire_fichier(chemin);
  return {contenu->begin(), contenu->end()};
}

TEST(InstallateurWindows, LesClesDeLaPlateforme) {
  const InstallateurWindows installateur({});
  const auto cles = installateur.cles_plateforme();
  EXPECT_EQ(std::vector<std::string_view>(cles.begin(), cles.end()),
            (std::vector<std::string_view>{"windows-x86_64-nsis", "windows-x86_64"}));
}

// The install folders of the temporary folder: "ostrel-" and six characters.
std::set<std::filesystem::path> dossiers_installation() {
  std::set<std::filesystem::path> dossiers;
  for (const auto& entree : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    const auto nom = entree.path().filename().wstring();
    if (nom.starts_with(L"ostrel-") && nom.size() == 13 && entree.is_directory()) dossiers.insert(entree.path());
  }
  return dossiers;
}

TEST(InstallateurWindows, LePaquetEstEcritAPartPuisLanceParLeShell) {
  DossierEssai dossier;
  const auto rapport = dossier.chemin() / L"installé.txt";
  const auto avant = dossiers_installation();
  InstallateurWindows installateur({"temoin", plateforme_windows::en_utf8(rapport.native()), "/S", "deux mots"});
  const auto lance = installateur.installer(octets(programme_aide()), {});
  ASSERT_TRUE(lance) << lance.texte();
  EXPECT_EQ(attendre_fichier(rapport), "/S\ndeux mots\n");

  // A new folder of the temporary folder, holding the package alone.
  std::vector<std::filesystem::path> nouveaux;
  std::ranges::set_difference(dossiers_installation(), avant, std::back_inserter(nouveaux));
  ASSERT_EQ(nouveaux.size(), 1u);
  const auto& nouveau = nouveaux.front();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(nouveau), {}), 1);
  EXPECT_EQ(lire_fichier(nouveau / L"ostrel-nouvelle-version.exe"), lire_fichier(programme_aide()));
  // A young folder is left to its installer.
  installateur.nettoyer();
  EXPECT_TRUE(std::filesystem::exists(nouveau / L"ostrel-nouvelle-version.exe"));
  retirer(nouveau);
}

TEST(InstallateurWindows, NettoyerRetireLesRestesAnciensEtRienDAutre) {
  const auto temporaire = std::filesystem::temp_directory_path();
  const auto ancien = temporaire / L"ostrel-essai1";
  const auto autre_contenu = temporaire / L"ostrel-essai2";
  const auto autre_nom = temporaire / L"ostrel-essai-long";
  for (const auto& dossier : {ancien, autre_contenu, autre_nom}) {
    std::filesystem::create_directories(dossier);
    ASSERT_FALSE(remplacer_fichier(dossier / L"ostrel-nouvelle-version.exe", "paquet"));
  }
  ASSERT_FALSE(remplacer_fichier(autre_contenu / L"autre.txt", "à garder"));
  // Two hours ago, past the hour an installer may keep its file.
  for (const auto& dossier : {ancien, autre_contenu, autre_nom}) vieillir(dossier, std::chrono::hours(2));

  InstallateurWindows({}).nettoyer();
  EXPECT_FALSE(std::filesystem::exists(ancien));
  EXPECT_TRUE(std::filesystem::exists(autre_contenu / L"autre.txt"));
  EXPECT_TRUE(std::filesystem::exists(autre_contenu / L"ostrel-nouvelle-version.exe"));
  EXPECT_TRUE(std::filesystem::exists(autre_nom / L"ostrel-nouvelle-version.exe"));
  for (const auto& dossier : {autre_contenu, autre_nom}) std::filesystem::remove_all(dossier);
}

}  // namespace
}  // namespace ostrel::essais_windows
