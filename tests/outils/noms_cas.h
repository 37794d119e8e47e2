#pragma once
// Names of the cases of parameterised tests, for INSTANTIATE_TEST_SUITE_P, so that ctest's list
// and a failure say which case ran: "Regles/AutoriserNavigation.PremiereRegleQuiCorrespond/3_http_x".

#include <string>
#include <string_view>
#include <type_traits>  // IWYU pragma: keep (the traits below, which the tool misses in templates)

#include <gtest/gtest.h>

namespace ostrel::essais {

// Letters and digits kept, every other run of characters (non-ASCII included) one '_'; a bounded
// length; "vide" when nothing is left.
template <typename Caractere>
std::string nom_lisible(std::basic_string_view<Caractere> texte) {
  constexpr std::size_t LONGUEUR_MAXIMALE = 40;
  std::string nom;
  for (const Caractere c : texte) {
    const bool lisible = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (lisible) {
      nom += static_cast<char>(c);
    } else if (!nom.empty() && nom.back() != '_') {
      nom += '_';
    }
    if (nom.size() == LONGUEUR_MAXIMALE) break;
  }
  while (!nom.empty() && nom.back() == '_') nom.pop_back();
  return nom.empty() ? "vide" : nom;
}

template <typename Valeur>
std::string texte_du_cas(const Valeur& valeur) {
  if constexpr (std::is_same_v<Valeur, bool>) {
    return valeur ? "vrai" : "faux";
  } else if constexpr (std::is_arithmetic_v<Valeur>) {
    std::string chiffres = nom_lisible(std::string_view(std::to_string(valeur)));
    if constexpr (std::is_signed_v<Valeur>) {
      if (valeur < 0) return "moins_" + chiffres;
    }
    return chiffres;
  } else if constexpr (requires {
                         valeur.has_value();
                         *valeur;
                       }) {
    return valeur ? texte_du_cas(*valeur) : "absent";
  } else if constexpr (std::is_convertible_v<const Valeur&, std::wstring_view>) {
    return nom_lisible(std::wstring_view(valeur));
  } else {
    return nom_lisible(std::string_view(valeur));
  }
}

// The case's `nom` member when it has one (unique in its table), else its position and its value.
struct NomDuCas {
  template <typename Cas>
  std::string operator()(const testing::TestParamInfo<Cas>& info) const {
    if constexpr (requires { info.param.nom; }) {
      return nom_lisible(std::string_view(info.param.nom));
    } else {
      return std::to_string(info.index) + "_" + texte_du_cas(info.param);
    }
  }
};

// For a table without names: the case's position and the value of one of its fields.
template <typename Cas, typename Champ>
auto nommer_par(Champ Cas::*champ) {
  return [champ](const testing::TestParamInfo<Cas>& info) {
    return std::to_string(info.index) + "_" + texte_du_cas(info.param.*champ);
  };
}

}  // namespace ostrel::essais
