#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "plateforme/processus.h"

namespace ostrel {

inline constexpr std::size_t TAILLE_LECTURE = 8192;
// Room the line buffer keeps between lines; more is released after a longer line.
inline constexpr std::size_t CAPACITE_GARDEE = 1 << 20;

// Cuts the back end's output into lines of any length, read in blocks of TAILLE_LECTURE.
class LignesSortie {
 public:
  explicit LignesSortie(plateforme::SortieProcessus& sortie) : sortie_(sortie) {}

  // The next line, without its line feed and one carriage return just before it; a last
  // line without a line feed counts. Nothing once the stream has ended, a read failed or
  // a line was not UTF-8.
  std::optional<std::string> suivante();

 private:
  // The line, unless it is not UTF-8, which ends the stream.
  std::optional<std::string> rendre(std::string ligne);
  std::nullopt_t abandonner();

  plateforme::SortieProcessus& sortie_;
  std::string tampon_;
  std::size_t debut_ = 0;     // first byte not yet handed out
  std::size_t examines_ = 0;  // bytes already searched for a line feed
  bool fini_ = false;
};

}  // namespace ostrel
