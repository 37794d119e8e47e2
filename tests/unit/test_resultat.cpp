#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "commun/resultat.h"

namespace ostrel {
namespace {

Resultat<std::string> lire(bool lisible) {
  if (!lisible) return Echec{"illisible"};
  return "contenu";
}

Resultat<void> ecrire(bool possible) {
  if (!possible) return Echec{"disque plein"};
  return {};
}

TEST(Resultat, LaValeurOuLeTexteDeLEchec) {
  const auto lu = lire(true);
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu.valeur(), "contenu");
  EXPECT_ANY_THROW((void)lu.texte());

  const auto illisible = lire(false);
  ASSERT_FALSE(illisible);
  EXPECT_EQ(illisible.texte(), "illisible");
  EXPECT_ANY_THROW((void)illisible.valeur());
}

TEST(Resultat, SansValeur) {
  EXPECT_TRUE(ecrire(true));
  EXPECT_ANY_THROW((void)ecrire(true).texte());

  const auto plein = ecrire(false);
  ASSERT_FALSE(plein);
  EXPECT_EQ(plein.texte(), "disque plein");
}

// A value that cannot be copied, given as a derived type, comes out as the very object.
TEST(Resultat, ValeurDeplaceeSansCopie) {
  struct Base {
    virtual ~Base() = default;
  };
  struct Derivee : Base {};
  auto derivee = std::make_unique<Derivee>();
  const Base* objet = derivee.get();
  Resultat<std::unique_ptr<Base>> resultat = std::move(derivee);
  ASSERT_TRUE(resultat);
  EXPECT_EQ(std::move(resultat).valeur().get(), objet);
}

struct EchecDetaille : Echec {
  int code = 0;
};

TEST(Resultat, EchecQuiPorteDavantageQueSonTexte) {
  const Resultat<int, EchecDetaille> occupe = EchecDetaille{{"occupé"}, 16};
  ASSERT_FALSE(occupe);
  EXPECT_EQ(occupe.texte(), "occupé");
  EXPECT_EQ(occupe.echec().code, 16);

  const Resultat<void, EchecDetaille> refuse = EchecDetaille{{"refusé"}, 13};
  ASSERT_FALSE(refuse);
  EXPECT_EQ(refuse.texte(), "refusé");
  EXPECT_EQ(refuse.echec().code, 13);
}

}  // namespace
}  // namespace ostrel
