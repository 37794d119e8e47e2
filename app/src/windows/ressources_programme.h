#pragma once

#include <optional>
#include <string>

namespace ostrel::plateforme_windows {

// The built-in shell page, decoded from the running program's resources (ressources/ostrel.rc.in);
// nothing when the program holds none or it does not decode.
std::optional<std::string> page_ecran_integree();

}  // namespace ostrel::plateforme_windows
