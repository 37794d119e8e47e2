#include "commun/membres.h"

#include <algorithm>
#include <cstdint>

namespace ostrel {
namespace {

using nlohmann::json;

// JSON text never yields a binary value: one of this subtype holds the digits of an integer
// too large for 64 bits, which the reader would otherwise turn into a rounded float.
constexpr std::uint8_t SOUS_TYPE_GRAND_ENTIER = 1;

bool est_entier_ecrit(std::string_view litteral) {
  if (litteral.starts_with('-')) litteral.remove_prefix(1);
  return !litteral.empty() &&
         std::all_of(litteral.begin(), litteral.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The reader's own tree builder, but for the integers it can only hold as floats.
class LecteurEvenement : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  using json_sax_dom_parser::json_sax_dom_parser;

  bool number_float(number_float_t valeur, const string_t& litteral) {
    if (!est_entier_ecrit(litteral)) return json_sax_dom_parser::number_float(valeur, litteral);
    binary_t chiffres(std::vector<std::uint8_t>(litteral.begin(), litteral.end()), SOUS_TYPE_GRAND_ENTIER);
    return binary(chiffres);
  }
};

}  // namespace

json lire_evenement(std::string_view ligne) {
  json valeur;
  LecteurEvenement lecteur(valeur, /*allow_exceptions=*/false);
  if (!json::sax_parse(ligne, &lecteur, json::input_format_t::json, /*strict=*/true) || lecteur.is_errored())
    return json(json::value_t::discarded);
  return valeur;
}

std::optional<std::string> membre_entier(const json& objet, const char* nom) {
  const auto* valeur = membre(objet, nom);
  if (!valeur) return std::nullopt;
  if (valeur->is_number_unsigned()) return std::to_string(valeur->get<std::uint64_t>());
  if (valeur->is_number_integer()) return std::to_string(valeur->get<std::int64_t>());
  if (valeur->is_binary() && valeur->get_binary().has_subtype() &&
      valeur->get_binary().subtype() == SOUS_TYPE_GRAND_ENTIER) {
    const auto& chiffres = valeur->get_binary();
    return std::string(chiffres.begin(), chiffres.end());
  }
  return std::nullopt;
}

}  // namespace ostrel
