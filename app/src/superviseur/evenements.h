#pragma once

#include <string_view>

#include "superviseur/moyens.h"

namespace ostrel {

// Handles one line of the back end's output: a JSON object whose "evenement" names a
// known kind; anything else is skipped without a word.
void traiter_ligne(const MoyensSuperviseur& moyens, std::string_view ligne);

}  // namespace ostrel
