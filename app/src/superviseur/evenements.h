#pragma once

#include <string_view>

#include "superviseur/supervision.h"

namespace ostrel {

// Handles one line of the back end's output: a JSON object whose "evenement" names a
// known kind; anything else is skipped without a word.
void traiter_ligne(const Supervision& supervision, std::string_view ligne);

}  // namespace ostrel
