#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plateau/plateau.h"
#include "superviseur/etat.h"
#include "superviseur/superviseur.h"

namespace ostrel {

// Status lines 1 to 4, "connexion", "vm" and `vm_demarree` from an "etat" event.
void afficher_etat(Plateau& plateau, Superviseur& superviseur, const EvenementEtat& etat);

// Line 5 and the enabled states of "passage" and "vm" from the task in progress.
void maj_en_cours(Plateau& plateau, Superviseur& superviseur, std::optional<std::string> titre,
                  std::optional<std::string> progression);

// Line 6; the empty text clears it.
void maj_message(Plateau& plateau, std::string_view texte);

}  // namespace ostrel
