#include "commun/texte_utf8.h"

namespace ostrel {

namespace {

constexpr std::string_view REMPLACEMENT = "\xEF\xBF\xBD";

// Bytes allowed right after a lead byte, per the well-formed sequences of UTF-8.
struct Sequence {
  int longueur = 0;  // 0: not a lead byte
  unsigned char bas = 0x80;
  unsigned char haut = 0xBF;
};

Sequence sequence(unsigned char tete) {
  if (tete >= 0xC2 && tete <= 0xDF) return {2};
  if (tete == 0xE0) return {3, 0xA0, 0xBF};
  if (tete == 0xED) return {3, 0x80, 0x9F};
  if (tete >= 0xE1 && tete <= 0xEF) return {3};
  if (tete == 0xF0) return {4, 0x90, 0xBF};
  if (tete == 0xF4) return {4, 0x80, 0x8F};
  if (tete >= 0xF1 && tete <= 0xF3) return {4};
  return {};
}

bool est_espace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point of the valid sequence that starts `texte`.
char32_t premier_point(std::string_view texte) {
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
  const unsigned char tete = octet(0);
  const int longueur = tete < 0x80 ? 1 : sequence(tete).longueur;
  if (longueur == 1) return tete;
  char32_t c = tete & (0x7F >> longueur);
  for (int i = 1; i < longueur; ++i) c = (c << 6) | (octet(static_cast<std::size_t>(i)) & 0x3F);
  return c;
}

// Length of the well-formed sequence starting at `i`, or 0 when it is not one.
std::size_t sequence_valide(std::string_view octets, std::size_t i) {
  const auto tete = static_cast<unsigned char>(octets[i]);
  if (tete < 0x80) return 1;
  const Sequence s = sequence(tete);
  if (s.longueur == 0 || octets.size() - i < static_cast<std::size_t>(s.longueur)) return 0;
  for (int k = 1; k < s.longueur; ++k) {
    const auto octet = static_cast<unsigned char>(octets[i + static_cast<std::size_t>(k)]);
    if (octet < (k == 1 ? s.bas : 0x80) || octet > (k == 1 ? s.haut : 0xBF)) return 0;
  }
  return static_cast<std::size_t>(s.longueur);
}

std::size_t longueur_point(unsigned char tete) {
  return tete < 0x80 ? 1 : static_cast<std::size_t>(sequence(tete).longueur);
}

}  // namespace

bool est_utf8(std::string_view octets) {
  for (std::size_t i = 0; i < octets.size();) {
    const std::size_t longueur = sequence_valide(octets, i);
    if (longueur == 0) return false;
    i += longueur;
  }
  return true;
}

std::string vers_utf8_valide(std::string_view octets) {
  std::string texte;
  texte.reserve(octets.size());
  std::size_t i = 0;
  while (i < octets.size()) {
    const auto tete = static_cast<unsigned char>(octets[i]);
    if (tete < 0x80) {
      texte += octets[i++];
      continue;
    }
    const Sequence s = sequence(tete);
    std::size_t j = i + 1;
    bool complete = s.longueur > 0;
    for (int k = 1; complete && k < s.longueur; ++k) {
      const unsigned char bas = k == 1 ? s.bas : 0x80;
      const unsigned char haut = k == 1 ? s.haut : 0xBF;
      complete = j < octets.size() && static_cast<unsigned char>(octets[j]) >= bas &&
                 static_cast<unsigned char>(octets[j]) <= haut;
      if (complete) ++j;
    }
    // An incomplete sequence is replaced as a whole; the byte that broke it is read again.
    texte += complete ? octets.substr(i, j - i) : REMPLACEMENT;
    i = j;
  }
  return texte;
}

std::string_view rogner_espaces(std::string_view texte) {
  while (!texte.empty() && est_espace(premier_point(texte))) {
    texte.remove_prefix(longueur_point(static_cast<unsigned char>(texte[0])));
  }
  while (!texte.empty()) {
    std::size_t debut = texte.size() - 1;
    while (debut > 0 && (static_cast<unsigned char>(texte[debut]) & 0xC0) == 0x80) --debut;
    if (!est_espace(premier_point(texte.substr(debut)))) break;
    texte.remove_suffix(texte.size() - debut);
  }
  return texte;
}

std::filesystem::path chemin_utf8(std::string_view texte) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(texte.data()), texte.size()));
}

}  // namespace ostrel
