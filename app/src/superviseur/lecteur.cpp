#include "superviseur/lecteur.h"

#include <array>

#include "superviseur/cycle.h"
#include "superviseur/evenements.h"
#include "superviseur/lignes_sortie.h"

namespace ostrel {

namespace {

// After a line that was not UTF-8 the events are over, but the back end may still write: what
// comes is read and dropped until the stream ends, so that it neither blocks on a full pipe
// nor dies of a closed one, and the screen can show its own exit code.
void ecarter_la_suite(plateforme::SortieProcessus& sortie) {
  std::array<char, TAILLE_LECTURE> tampon{};
  while (const auto lus = sortie.lire(tampon))
    if (*lus == 0) return;
}

}  // namespace

void lecteur(MoyensSuperviseur moyens, Course course) {
  {
    LignesSortie lignes(*course.sortie);
    while (auto ligne = lignes.suivante()) traiter_ligne(moyens, *ligne);
  }
  ecarter_la_suite(*course.sortie);
  course.sortie.reset();
  fin_de_course(moyens, course);
}

}  // namespace ostrel
