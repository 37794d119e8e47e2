#pragma once

#include <nlohmann/json.hpp>

#include "plateforme/processus.h"
#include "superviseur/moyens.h"

namespace ostrel {

// The back end's environment: the inherited one with its own variables set and the
// variables that would mislead it removed, names compared without regard to letter case.
plateforme::Environnement environnement_enfant(plateforme::Environnement herite, const Superviseur& superviseur);

// Starts the back end and its reader thread; problems are shown on the shell page.
void lancer(const MoyensSuperviseur& moyens);

// A back end is in the slot and has not ended.
bool est_vivant(const MoyensSuperviseur& moyens);

// Writes the order as one compact JSON line to the back end's input, if there is one.
void envoyer(const MoyensSuperviseur& moyens, const nlohmann::json& ordre);

}  // namespace ostrel
