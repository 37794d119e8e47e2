#include "superviseur/lecteur.h"

#include "superviseur/cycle.h"
#include "superviseur/evenements.h"
#include "superviseur/lignes.h"

namespace ostrel {

void lecteur(Supervision supervision, Course course) {
  {
    LignesSortie lignes(*course.sortie);
    while (auto ligne = lignes.suivante()) traiter_ligne(supervision, *ligne);
  }
  // Closed before the wait: a back end still writing after a line that was not UTF-8
  // then fails instead of blocking on a full pipe forever.
  course.sortie.reset();
  fin_de_course(supervision, course);
}

}  // namespace ostrel
