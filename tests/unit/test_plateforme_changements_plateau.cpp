#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plateforme/changements_plateau.h"
#include "plateforme/plateau_sur_ui.h"

namespace ostrel {
namespace {

// Records what is applied, as the platforms' menus receive it.
struct MenuEnregistreur final : plateforme::MenuPlateauNatif {
  std::vector<std::string> appels;
  void changer_libelle(std::string_view id, std::string libelle) override {
    appels.push_back(std::string(id) + " libellé " + libelle);
  }
  void changer_actif(std::string_view id, bool actif) override {
    appels.push_back(std::string(id) + (actif ? " actif" : " inactif"));
  }
  void changer_coche(std::string_view id, bool coche) override {
    appels.push_back(std::string(id) + (coche ? " coché" : " décoché"));
  }
};

TEST(ChangementsPlateau, UneRemiseParSalveLeDernierEtatDeChaqueArticleDansLOrdreDeSonPremierChangement) {
  plateforme::ChangementsPlateau changements;
  MenuEnregistreur menu;
  EXPECT_TRUE(changements.libelle("i-message", "un"));
  EXPECT_FALSE(changements.actif("passage", false));
  EXPECT_FALSE(changements.libelle("i-message", "deux"));
  EXPECT_FALSE(changements.coche("ouverture", true));
  EXPECT_FALSE(changements.actif("passage", true));
  changements.appliquer(menu);
  EXPECT_EQ(menu.appels, (std::vector<std::string>{"i-message libellé deux", "passage actif", "ouverture coché"}));

  // Nothing pending: the next change asks for a hand-over again, and an empty pass applies nothing.
  menu.appels.clear();
  changements.appliquer(menu);
  EXPECT_TRUE(menu.appels.empty());
  EXPECT_TRUE(changements.libelle("i-message", "trois"));
  changements.appliquer(menu);
  EXPECT_EQ(menu.appels, (std::vector<std::string>{"i-message libellé trois"}));
}

// A thread floods while the UI thread applies: serving the hand-overs asked for loses no change
// between one pass and the next, and the last label is the one shown.
TEST(ChangementsPlateau, UnFlotDUnAutreFilFinitSurSonDernierLibelle) {
  plateforme::ChangementsPlateau changements;
  MenuEnregistreur menu;
  std::atomic<int> demandes{0};
  std::atomic<bool> fini{false};
  int passes = 0;
  const auto servir = [&] {
    for (; passes < demandes.load(); ++passes) changements.appliquer(menu);
  };
  std::thread flot([&] {
    for (int i = 0; i < 100000; ++i) {
      if (changements.libelle("i-message", std::to_string(i))) demandes.fetch_add(1);
    }
    fini.store(true);
  });
  while (!fini.load()) servir();
  flot.join();
  servir();
  ASSERT_FALSE(menu.appels.empty());
  EXPECT_EQ(menu.appels.back(), "i-message libellé 99999");
}

// A backend over a UI thread of the test's own: the passes it is handed wait in `file` until the
// test runs them; while `refuser` holds, the hand-over fails, as a full message queue makes it.
class IconeEssai final : public plateforme::IconePlateauSurUi {
 public:
  IconeEssai(std::shared_ptr<MenuEnregistreur> menu, std::vector<std::function<void()>>& file, const bool& refuser)
      : IconePlateauSurUi(std::move(menu), [&file, &refuser](std::function<void()> passe) {
          if (refuser) return false;
          file.push_back(std::move(passe));
          return true;
        }) {}
};

TEST(IconePlateauSurUi, UneRemiseQuiEchoueLaisseLeChangementApplicableEtLaSuivanteMontreLeDernier) {
  auto menu = std::make_shared<MenuEnregistreur>();
  std::vector<std::function<void()>> file;
  bool refuser = true;
  IconeEssai icone(menu, file, refuser);
  icone.changer_libelle("i-message", "un");
  icone.changer_coche("ouverture", true);
  EXPECT_TRUE(file.empty());

  refuser = false;
  icone.changer_libelle("i-message", "deux");
  icone.changer_actif("passage", false);
  ASSERT_EQ(file.size(), 1u);
  file.front()();
  EXPECT_EQ(menu->appels, (std::vector<std::string>{"i-message libellé deux", "ouverture coché", "passage inactif"}));
}

}  // namespace
}  // namespace ostrel
