// The frame every window of the shell shares, whatever engine fills it: the program's own icon
// (its resources are linked in), each size at its own metric for the window's DPI.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "outils_essais.h"
#include "windows/cadre_fenetre.h"
#include "windows/possession_windows.h"

namespace ostrel::essais_windows {
namespace {

using plateforme_windows::IconesFenetre;

class CadreFenetre : public testing::TestWithParam<UINT> {
 protected:
  LONG largeur(WPARAM genre) const {
    return largeur_icone(reinterpret_cast<HICON>(SendMessageW(fenetre.get(), WM_GETICON, genre, 0)));
  }

  plateforme_windows::PoigneeFenetre fenetre{CreateWindowExW(0, L"STATIC", L"Ostrel", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                                                             200, nullptr, nullptr, GetModuleHandleW(nullptr),
                                                             nullptr)};
  IconesFenetre icones;
};

// A window created at 96 DPI, then told of another DPI: the title bar's icon and the taskbar's,
// each at its size (the small one was once the large one, shrunk and blurred).
TEST_P(CadreFenetre, ChaqueIconeASaTaillePourLeDpiDeLaFenetre) {
  ASSERT_TRUE(fenetre);
  for (const UINT dpi : {96u, GetParam()}) {
    icones.poser(fenetre.get(), dpi);
    EXPECT_EQ(largeur(ICON_SMALL), GetSystemMetricsForDpi(SM_CXSMICON, dpi)) << dpi;
    EXPECT_EQ(largeur(ICON_BIG), GetSystemMetricsForDpi(SM_CXICON, dpi)) << dpi;
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, CadreFenetre, testing::Values(96u, 120u, 144u, 192u),
                         [](const testing::TestParamInfo<UINT>& cas) { return "dpi" + std::to_string(cas.param); });

}  // namespace
}  // namespace ostrel::essais_windows
