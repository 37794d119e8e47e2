#include "plateforme/changements_plateau.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

// Records what is applied, as the platforms' menus receive it.
struct MenuEnregistreur {
  std::vector<std::string> appels;
  void changer_libelle(std::string_view id, std::string libelle) {
    appels.push_back(std::string(id) + " libellé " + libelle);
  }
  void changer_actif(std::string_view id, bool actif) {
    appels.push_back(std::string(id) + (actif ? " actif" : " inactif"));
  }
  void changer_coche(std::string_view id, bool coche) {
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

}  // namespace
}  // namespace ostrel
