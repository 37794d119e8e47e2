#include "majs/version.h"

#include <algorithm>
#include <charconv>
#include <compare>
#include <tuple>

namespace ostrel {
namespace {

// Empty parts are kept so that callers can refuse them: "1..2" gives "1", "" and "2", and an empty
// text gives one empty part. The parts are views into `texte`.
std::vector<std::string_view> decouper(std::string_view texte) {
  std::vector<std::string_view> parties;
  for (std::size_t debut = 0;;) {
    const auto point = texte.find('.', debut);
    parties.push_back(texte.substr(debut, point - debut));
    if (point == std::string_view::npos) return parties;
    debut = point + 1;
  }
}

bool est_numerique(std::string_view identifiant) {
  return !identifiant.empty() &&
         std::all_of(identifiant.begin(), identifiant.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool est_identifiant(std::string_view identifiant) {
  return !identifiant.empty() && std::all_of(identifiant.begin(), identifiant.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

// Needs a non-empty text, which callers ensure by testing `est_numerique` first. "0" passes, "01"
// does not.
bool sans_zero_initial(std::string_view nombre) { return nombre.size() == 1 || nombre[0] != '0'; }

bool lire_nombre(std::string_view texte, std::uint64_t& nombre) {
  if (!est_numerique(texte) || !sans_zero_initial(texte)) return false;
  // A number too large for 64 bits, such as 18446744073709551616, is reported as an error here and
  // makes the version invalid.
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), nombre);
  return erreur == std::errc{} && fin == texte.data() + texte.size();
}

// Numeric identifiers compare by value (they have no leading zeros, so by length first:
// no size limit), and rank below alphanumeric ones, which compare in ASCII order.
std::strong_ordering comparer_identifiants(const std::string& a, const std::string& b) {
  const bool a_numerique = est_numerique(a);
  const bool b_numerique = est_numerique(b);
  if (a_numerique != b_numerique) return a_numerique ? std::strong_ordering::less : std::strong_ordering::greater;
  if (a_numerique && a.size() != b.size()) return a.size() <=> b.size();
  return a <=> b;
}

}  // namespace

std::strong_ordering operator<=>(const VersionSemantique& a, const VersionSemantique& b) {
  if (const auto ordre = std::tie(a.majeure, a.mineure, a.correctif) <=> std::tie(b.majeure, b.mineure, b.correctif);
      std::is_neq(ordre))
    return ordre;
  // A release ranks above its pre-releases.
  if (a.pre_publication.empty() || b.pre_publication.empty())
    return a.pre_publication.empty() <=> b.pre_publication.empty();
  return std::lexicographical_compare_three_way(a.pre_publication.begin(), a.pre_publication.end(),
                                                b.pre_publication.begin(), b.pre_publication.end(),
                                                comparer_identifiants);
}

Resultat<VersionSemantique> analyser_version(std::string_view texte) {
  // Built up front so that each refusal quotes the input in full, with any leading "v".
  const Echec echec{"`" + std::string(texte) + "` is not a valid semantic version"};
  auto reste = texte;
  if (reste.starts_with('v')) reste.remove_prefix(1);

  // Metadata is cut off before looking for a hyphen, since it may contain one: "1.0.0+a-b" has no
  // pre-release.
  if (const auto plus = reste.find('+'); plus != std::string_view::npos) {
    const auto metadonnees = decouper(reste.substr(plus + 1));
    if (!std::all_of(metadonnees.begin(), metadonnees.end(), est_identifiant)) return echec;
    reste = reste.substr(0, plus);
  }

  VersionSemantique version;
  // Only the first hyphen separates; later ones belong to the identifiers, so "1.0.0-x-y" has the
  // single identifier "x-y".
  if (const auto tiret = reste.find('-'); tiret != std::string_view::npos) {
    for (const auto identifiant : decouper(reste.substr(tiret + 1))) {
      if (!est_identifiant(identifiant) || (est_numerique(identifiant) && !sans_zero_initial(identifiant)))
        return echec;
      version.pre_publication.emplace_back(identifiant);
    }
    reste = reste.substr(0, tiret);
  }

  const auto noyau = decouper(reste);
  if (noyau.size() != 3 || !lire_nombre(noyau[0], version.majeure) || !lire_nombre(noyau[1], version.mineure) ||
      !lire_nombre(noyau[2], version.correctif))
    return echec;
  return version;
}

}  // namespace ostrel
