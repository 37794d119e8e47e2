#pragma once

#include "superviseur/lecteur.h"
#include "superviseur/moyens.h"

namespace ostrel {

// After the back end's output ended: wait for its process, close its input, then either
// finish the stop under way or show its exit code.
void fin_de_course(const MoyensSuperviseur& moyens, Course& course);

// Starts the stop of the whole application; returns at once. Only the first call acts.
void arreter(const MoyensSuperviseur& moyens);

// The page command "reessayer": re-asks a running back end, or launches a new one.
void reessayer(const MoyensSuperviseur& moyens);

}  // namespace ostrel
