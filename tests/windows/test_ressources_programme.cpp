// ostrel.exe's resources, read back from the built file as Explorer and the loader read them: the
// icon group, the version, the manifest, the built-in page.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "commun/configuration.h"
#include "windows/possession_windows.h"
#include "windows/ressources_programme.h"
#include "windows/ressources_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

using namespace plateforme_windows;
using Module = Possession<HMODULE, &FreeLibrary>;

const wchar_t PROGRAMME[] = L"" OSTREL_PROGRAMME;

class RessourcesProgramme : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module) << "ostrel.exe illisible : " << GetLastError(); }

  // A resource's bytes; empty when absent.
  std::string_view ressource(const wchar_t* type, const wchar_t* nom) const {
    HRSRC trouvee = FindResourceW(module.get(), nom, type);
    HGLOBAL chargee = trouvee ? LoadResource(module.get(), trouvee) : nullptr;
    const void* contenu = chargee ? LockResource(chargee) : nullptr;
    return contenu ? std::string_view(static_cast<const char*>(contenu), SizeofResource(module.get(), trouvee))
                   : std::string_view();
  }

  const Module module{LoadLibraryExW(PROGRAMME, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
};

#pragma pack(push, 2)
struct EnteteGroupe {
  WORD reserve, type, nombre;
};
struct EntreeGroupe {
  BYTE largeur, hauteur, couleurs, reserve;
  WORD plans, bits;
  DWORD octets;
  WORD id;
};
#pragma pack(pop)

TEST_F(RessourcesProgramme, LeGroupeDIcones32512TientSixImagesDeTailleCroissante) {
  const auto groupe = ressource(RT_GROUP_ICON, MAKEINTRESOURCEW(OSTREL_ID_ICONE));
  ASSERT_GE(groupe.size(), sizeof(EnteteGroupe));
  const auto* entete = reinterpret_cast<const EnteteGroupe*>(groupe.data());
  ASSERT_EQ(entete->nombre, 6);
  ASSERT_EQ(groupe.size(), sizeof(EnteteGroupe) + 6 * sizeof(EntreeGroupe));
  const auto* entrees = reinterpret_cast<const EntreeGroupe*>(entete + 1);
  int precedente = 0;
  for (int i = 0; i < 6; ++i) {
    const int largeur = entrees[i].largeur == 0 ? 256 : entrees[i].largeur;
    EXPECT_GT(largeur, precedente);
    precedente = largeur;
    EXPECT_EQ(entrees[i].bits, 32);
    // Each image decodes at its own size.
    auto image = ressource(RT_ICON, MAKEINTRESOURCEW(entrees[i].id));
    ASSERT_EQ(image.size(), entrees[i].octets);
    const PoigneeIcone icone(CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(image.data())),
                                                      static_cast<DWORD>(image.size()), TRUE, 0x00030000, largeur,
                                                      largeur, LR_DEFAULTCOLOR));
    EXPECT_TRUE(icone) << largeur;
  }
  EXPECT_EQ(precedente, 256);
}

// A text of the version's string table, under the first translation it declares.
std::string texte_version(const std::vector<char>& donnees, const wchar_t* nom) {
  struct Traduction {
    WORD langue, page;
  }* traduction = nullptr;
  UINT taille = 0;
  auto* bloc = const_cast<char*>(donnees.data());
  if (!VerQueryValueW(bloc, LR"(\VarFileInfo\Translation)", reinterpret_cast<void**>(&traduction), &taille) ||
      taille < sizeof(Traduction))
    return {};
  wchar_t chemin[128];
  swprintf(chemin, 128, LR"(\StringFileInfo\%04x%04x\%ls)", traduction->langue, traduction->page, nom);
  wchar_t* valeur = nullptr;
  if (!VerQueryValueW(bloc, chemin, reinterpret_cast<void**>(&valeur), &taille) || taille == 0) return {};
  return en_utf8(valeur);
}

TEST(VersionProgramme, PorteLaVersionDuProjetEtLeNomDuProduit) {
  const DWORD taille = GetFileVersionInfoSizeW(PROGRAMME, nullptr);
  ASSERT_GT(taille, 0u);
  std::vector<char> donnees(taille);
  ASSERT_TRUE(GetFileVersionInfoW(PROGRAMME, 0, taille, donnees.data()));
  VS_FIXEDFILEINFO* fixe = nullptr;
  UINT longueur = 0;
  ASSERT_TRUE(VerQueryValueW(donnees.data(), L"\\", reinterpret_cast<void**>(&fixe), &longueur));
  const auto numerique = [](DWORD haut, DWORD bas) {
    std::ostringstream texte;
    texte << HIWORD(haut) << '.' << LOWORD(haut) << '.' << HIWORD(bas) << '.' << LOWORD(bas);
    return texte.str();
  };
  const std::string version(configuration::VERSION);
  EXPECT_EQ(numerique(fixe->dwFileVersionMS, fixe->dwFileVersionLS), version + ".0");
  EXPECT_EQ(numerique(fixe->dwProductVersionMS, fixe->dwProductVersionLS), version + ".0");
  EXPECT_EQ(fixe->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixe->dwFileType, static_cast<DWORD>(VFT_APP));
  const std::pair<const wchar_t*, std::string> textes[] = {
      {L"FileVersion", version},      {L"ProductVersion", version}, {L"CompanyName", "Ostrel"},
      {L"FileDescription", "Ostrel"}, {L"ProductName", "Ostrel"},
  };
  for (const auto& [nom, attendu] : textes) EXPECT_EQ(texte_version(donnees, nom), attendu) << nom;
}

TEST_F(RessourcesProgramme, LeManifesteDemandeLesControlesCommuns6LeDpiParEcranEtUtf8) {
  const std::string manifeste(ressource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID));
  ASSERT_FALSE(manifeste.empty());
  for (const char* attendu : {
           R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
           R"(processorArchitecture="*" publicKeyToken="6595b64144ccf1df")",
           ">PerMonitorV2, PerMonitor</dpiAwareness>",
           ">UTF-8</activeCodePage>",
           R"(<requestedExecutionLevel level="asInvoker")",
       })
    EXPECT_NE(manifeste.find(attendu), std::string::npos) << attendu;
}

TEST_F(RessourcesProgramme, LaPageIntegreeEstCelleDeLaConstructionCompresseeAvecBrotli) {
  std::ifstream source(OSTREL_PAGE_ECRAN_HTML, std::ios::binary);
  ASSERT_TRUE(source);
  const std::string attendue{std::istreambuf_iterator<char>(source), {}};
  const auto compressee = ressource(RT_RCDATA, MAKEINTRESOURCEW(OSTREL_ID_PAGE_ECRAN));
  EXPECT_LT(compressee.size(), attendue.size() / 2);
  EXPECT_EQ(page_ecran_integree(), attendue);
}

// This test program carries the same resources: the manifest's settings hold in it. (Wine 8 gives
// per-monitor awareness of the first version where Windows gives the second; comctl32 reports
// version 5 under Wine whatever the manifest.)
TEST(ManifesteProgramme, LesReglagesValentDansLeProcessus) {
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
}  // namespace ostrel::essais_windows
