#include "superviseur/lignes_sortie.h"

#include "commun/texte_utf8.h"

namespace ostrel {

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

    // Only the unfinished line is kept, so the buffer grows with the longest line alone; once
    // such a line is handed out its room is given back, or a single huge line would hold it
    // for the rest of the run. Never while a line grows, which would copy it over and over.
    tampon_.erase(0, debut_);
    examines_ -= debut_;
    debut_ = 0;
    if (tampon_.capacity() > CAPACITE_GARDEE && tampon_.size() < tampon_.capacity() / 4) tampon_.shrink_to_fit();
    const auto taille = tampon_.size();
    tampon_.resize(taille + TAILLE_LECTURE);
    const auto lus = sortie_.lire(std::span(tampon_).subspan(taille));
    if (!lus) return abandonner();
    tampon_.resize(taille + *lus);
    if (*lus == 0) fini_ = true;
  }
}

}  // namespace ostrel
