// Message boxes answered by a test thread that finds the box by its title and presses a button,
// as a user would.
#include <windows.h>

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "outils/noms_cas.h"
#include "outils_essais.h"
#include "windows/dialogues_windows.h"
#include "windows/texte_windows.h"

namespace ostrel::essais_windows {
namespace {

using plateforme_windows::DialoguesWindows;
using plateforme_windows::en_utf8;

constexpr char TITRE[] = "Mise à jour de Ostrel";

// The texts of the box's children (its message and its buttons' labels).
std::vector<std::string> textes(HWND boite) {
  std::vector<std::string> trouves;
  EnumChildWindows(
      boite,
      [](HWND enfant, LPARAM donnees) -> BOOL {
        wchar_t texte[512] = {};
        GetWindowTextW(enfant, texte, 511);
        if (*texte) reinterpret_cast<std::vector<std::string>*>(donnees)->push_back(en_utf8(texte));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&trouves));
  return trouves;
}

// The box's child whose text is `libelle`; when `libelle` is empty, any button.
HWND enfant_de(HWND boite, const std::wstring& libelle) {
  std::pair<const std::wstring*, HWND> recherche(&libelle, nullptr);
  EnumChildWindows(
      boite,
      [](HWND enfant, LPARAM donnees) -> BOOL {
        auto* recherche = reinterpret_cast<std::pair<const std::wstring*, HWND>*>(donnees);
        wchar_t texte[512] = {};
        if (recherche->first->empty()) {
          GetClassNameW(enfant, texte, 511);
          if (std::wstring_view(texte) != L"Button") return TRUE;
        } else {
          GetWindowTextW(enfant, texte, 511);
          if (*recherche->first != texte) return TRUE;
        }
        recherche->second = enfant;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&recherche));
  return recherche.second;
}

// Waits (bounded) for the box titled `titre`, gives its texts, then presses the button whose
// label is `bouton` (BM_CLICK), or closes the box when `bouton` is empty.
std::vector<std::string> repondre(const std::string& titre, const std::string& bouton) {
  const std::wstring titre_large = plateforme_windows::en_utf16(titre);
  HWND boite = nullptr;
  for (int essai = 0; essai < 400 && !(boite && IsWindowVisible(boite)); ++essai) {
    boite = FindWindowW(L"#32770", titre_large.c_str());
    if (!boite) Sleep(25);
  }
  if (!boite) return {};
  // Wine shows a task dialog before it has made all its buttons: the texts are read once the
  // button to press (any button, to close the box) is there and the children stopped changing.
  const std::wstring libelle = plateforme_windows::en_utf16(bouton);
  HWND cible = nullptr;
  for (int essai = 0; essai < 400 && !(cible = enfant_de(boite, libelle)); ++essai) Sleep(25);
  auto trouves = textes(boite);
  for (int essai = 0; essai < 20; ++essai) {
    Sleep(50);
    auto encore = textes(boite);
    if (encore == trouves) break;
    trouves = std::move(encore);
  }
  if (bouton.empty())
    PostMessageW(boite, WM_CLOSE, 0, 0);
  else if (cible)
    SendMessageW(cible, BM_CLICK, 0, 0);
  return trouves;
}

bool contient(const std::vector<std::string>& textes, const std::string& texte) {
  return std::find(textes.begin(), textes.end(), texte) != textes.end();
}

TEST(DialoguesWindows, InformerAttendOk) {
  auto reponse = std::async(std::launch::async, [] { return repondre(TITRE, "OK"); });
  DialoguesWindows().informer(TITRE, "Ostrel est à jour.");
  const auto vus = reponse.get();
  EXPECT_TRUE(contient(vus, "Ostrel est à jour.")) << ::testing::PrintToString(vus);
}

struct CasDemande {
  std::string bouton;  // empty: the box is closed
  bool accepte;
};

// Readable test names: the answer given.
void PrintTo(const CasDemande& cas, std::ostream* sortie) { *sortie << (cas.bouton.empty() ? "fermee" : cas.bouton); }

class Demander : public ::testing::TestWithParam<CasDemande> {};

TEST_P(Demander, SeulLeBoutonDAcceptationAccepte) {
  const std::string message = "Ostrel 0.7.0 est disponible (tu as la 0.6.0).\n\nCorrections.";
  auto reponse = std::async(std::launch::async, [] { return repondre(TITRE, GetParam().bouton); });
  const bool accepte = DialoguesWindows().demander(TITRE, message, "Installer et relancer", "Plus tard");
  const auto vus = reponse.get();
  EXPECT_EQ(accepte, GetParam().accepte);
  // Wine draws a task dialog's buttons as Button children labelled as given, as Windows does.
  EXPECT_TRUE(contient(vus, "Installer et relancer")) << ::testing::PrintToString(vus);
  EXPECT_TRUE(contient(vus, "Plus tard")) << ::testing::PrintToString(vus);
}

INSTANTIATE_TEST_SUITE_P(Cas, Demander,
                         ::testing::Values(CasDemande{"Installer et relancer", true}, CasDemande{"Plus tard", false},
                                           CasDemande{"", false}),
                         ostrel::essais::nommer_par(&CasDemande::bouton));

TEST(DialoguesWindows, DeuxBoitesOuvertesEnsembleRepondentChacuneASonAppelant) {
  // Each box blocks only its caller: a second one opens while the first waits.
  auto premiere = std::async(std::launch::async, [] {
    return DialoguesWindows().demander("Première", "Une", "Installer et relancer", "Plus tard");
  });
  auto seconde = std::async(std::launch::async, [] {
    return DialoguesWindows().demander("Seconde", "Deux", "Installer et relancer", "Plus tard");
  });
  repondre("Seconde", "Installer et relancer");
  repondre("Première", "Plus tard");
  EXPECT_TRUE(seconde.get());
  EXPECT_FALSE(premiere.get());
}

}  // namespace
}  // namespace ostrel::essais_windows
