#include "commun/reglages.h"

#include <charconv>

namespace ostrel {
namespace {

// Unused in a build without test replacements.
[[maybe_unused]] void remplacer(const LectureVariable& variable, std::string_view nom, std::string& reglage) {
  if (auto valeur = variable(nom)) reglage = std::move(*valeur);
}

template <typename Duree>
void remplacer(const LectureVariable& variable, std::string_view nom, Duree& reglage) {
  const auto valeur = variable(nom);
  if (!valeur) return;
  typename Duree::rep nombre{};
  const auto fin = valeur->data() + valeur->size();
  const auto [reste, erreur] = std::from_chars(valeur->data(), fin, nombre);
  if (erreur == std::errc() && reste == fin && nombre >= 0) reglage = Duree(nombre);
}

}  // namespace

Reglages lire_reglages(const LectureVariable& variable) {
  Reglages reglages;
  if constexpr (reglages_construction::ESSAI) {
    remplacer(variable, "OSTREL_ESSAI_URL_MANIFESTE", reglages.url_manifeste);
    remplacer(variable, "OSTREL_ESSAI_CLE_PUBLIQUE_MAJ", reglages.cle_publique_maj);
    remplacer(variable, "OSTREL_ESSAI_PREMIERE_VERIFICATION", reglages.premiere_verification);
    remplacer(variable, "OSTREL_ESSAI_DELAI_SURVEILLANCE", reglages.delai_surveillance);
    remplacer(variable, "OSTREL_ESSAI_URL_MODELE", reglages.url_modele);
    remplacer(variable, "OSTREL_ESSAI_EMPREINTE_MODELE", reglages.empreinte_modele);
  }
  return reglages;
}

}  // namespace ostrel
