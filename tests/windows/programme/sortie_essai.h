#pragma once

#include <nlohmann/json.hpp>

namespace ostrel::essais_windows {

// One compact JSON object a line on the program's standard output, which the test reads through
// a pipe; lines from several threads never interleave. Any thread.
void ecrire_sortie(const nlohmann::json& objet);

}  // namespace ostrel::essais_windows
