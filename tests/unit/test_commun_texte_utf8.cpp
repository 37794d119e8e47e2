#include <string>

#include <gtest/gtest.h>

#include "commun/texte_utf8.h"
#include "outils/noms_cas.h"

namespace ostrel {
namespace {

struct CasUtf8 {
  const char* nom;
  std::string octets;
  std::string attendu;
};

class Utf8Valide : public testing::TestWithParam<CasUtf8> {};

TEST_P(Utf8Valide, RemplaceChaqueSousPartieInvalideMaximale) {
  EXPECT_EQ(vers_utf8_valide(GetParam().octets), GetParam().attendu);
}

#define FFFD "\xEF\xBF\xBD"
INSTANTIATE_TEST_SUITE_P(
    Octets, Utf8Valide,
    testing::Values(CasUtf8{"ascii", "abc", "abc"},
                    CasUtf8{"accents_et_emoji", "é\xE2\x82\xAC\xF0\x9F\x98\x80", "é\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    CasUtf8{"octet_nul_garde", std::string("a\0b", 3), std::string("a\0b", 3)},
                    CasUtf8{"tete_seule_en_fin", "a\xC3", "a" FFFD}, CasUtf8{"tete_suivie_d_ascii", "\xC3(", FFFD "("},
                    CasUtf8{"sequence_coupee_un_seul_remplacement",
                            "\xE2\x82"
                            "x",
                            FFFD "x"},
                    CasUtf8{"quatre_octets_coupes",
                            "\xF0\x9F\x98"
                            "A",
                            FFFD "A"},
                    CasUtf8{"suite_isolee", "\x80\xBF", FFFD FFFD}, CasUtf8{"surlongue", "\xC0\xAF", FFFD FFFD},
                    CasUtf8{"demi_codet_de_substitution", "\xED\xA0\x80", FFFD FFFD FFFD},
                    CasUtf8{"au_dela_de_10FFFF", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                    CasUtf8{"octet_ff", "\xFFz", FFFD "z"}),
    ostrel::essais::NomDuCas{});

struct CasEspaces {
  const char* nom;
  std::string texte;
  std::string attendu;
};

class RognerEspaces : public testing::TestWithParam<CasEspaces> {};

TEST_P(RognerEspaces, RetireLesEspacesUnicodeAuxDeuxBouts) {
  EXPECT_EQ(rogner_espaces(GetParam().texte), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(Textes, RognerEspaces,
                         testing::Values(CasEspaces{"ascii", " \t Bonjour à tous.\r\n", "Bonjour à tous."},
                                         CasEspaces{"insecable_et_ideographique", "\xC2\xA0mot\xE3\x80\x80", "mot"},
                                         CasEspaces{"nel_et_separateur_de_ligne", "\xC2\x85x\xE2\x80\xA8", "x"},
                                         CasEspaces{"espace_fine_insecable", "\xE2\x80\xAFoui\xE2\x80\xAF", "oui"},
                                         CasEspaces{"interieur_garde", "a  b", "a  b"},
                                         CasEspaces{"chasse_nulle_n_est_pas_un_espace", "\xE2\x80\x8Bmot",
                                                    "\xE2\x80\x8Bmot"},
                                         CasEspaces{"accent_final", "é ", "é"},
                                         CasEspaces{"que_des_espaces", " \xC2\xA0 ", ""}, CasEspaces{"vide", "", ""}),
                         ostrel::essais::NomDuCas{});

}  // namespace
}  // namespace ostrel
