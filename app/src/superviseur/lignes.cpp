#include "superviseur/lignes.h"

namespace ostrel {

bool est_utf8(std::string_view octets) {
  std::size_t i = 0;
  while (i < octets.size()) {
    const auto o = static_cast<unsigned char>(octets[i]);
    std::size_t suite;
    unsigned char min = 0x80, max = 0xBF;  // allowed range of the second byte
    if (o < 0x80) {
      ++i;
      continue;
    } else if (o >= 0xC2 && o <= 0xDF) {
      suite = 1;
    } else if (o >= 0xE0 && o <= 0xEF) {
      suite = 2;
      if (o == 0xE0) min = 0xA0;  // overlong
      if (o == 0xED) max = 0x9F;  // surrogates
    } else if (o >= 0xF0 && o <= 0xF4) {
      suite = 3;
      if (o == 0xF0) min = 0x90;  // overlong
      if (o == 0xF4) max = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (octets.size() - i <= suite) return false;
    for (std::size_t k = 1; k <= suite; ++k) {
      const auto c = static_cast<unsigned char>(octets[i + k]);
      if (c < (k == 1 ? min : 0x80) || c > (k == 1 ? max : 0xBF)) return false;
    }
    i += suite + 1;
  }
  return true;
}

std::nullopt_t LignesSortie::abandonner() {
  fini_ = true;
  tampon_.clear();
  debut_ = examines_ = 0;
  return std::nullopt;
}

std::optional<std::string> LignesSortie::rendre(std::string ligne) {
  if (!est_utf8(ligne)) return abandonner();
  return ligne;
}

std::optional<std::string> LignesSortie::suivante() {
  for (;;) {
    const auto saut = tampon_.find('\n', examines_);
    if (saut != std::string::npos) {
      auto fin = saut;
      if (fin > debut_ && tampon_[fin - 1] == '\r') --fin;
      std::string ligne = tampon_.substr(debut_, fin - debut_);
      debut_ = examines_ = saut + 1;
      return rendre(std::move(ligne));
    }
    examines_ = tampon_.size();
    if (fini_) {
      if (debut_ == tampon_.size()) return std::nullopt;
      std::string ligne = tampon_.substr(debut_);
      debut_ = examines_ = tampon_.size();
      return rendre(std::move(ligne));
    }

    // Only the unfinished line is kept, so the buffer grows with the longest line alone.
    tampon_.erase(0, debut_);
    examines_ -= debut_;
    debut_ = 0;
    const auto taille = tampon_.size();
    tampon_.resize(taille + TAILLE_LECTURE);
    const auto lus = sortie_.lire(std::span(tampon_).subspan(taille));
    if (!lus) return abandonner();
    tampon_.resize(taille + *lus);
    if (*lus == 0) fini_ = true;
  }
}

}  // namespace ostrel
