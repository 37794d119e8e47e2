#pragma once

#include <string>

namespace ostrel::plateforme_linux {

// One argument of a desktop entry's Exec key, quoted as the Desktop Entry Specification
// requires: in double quotes with ", `, $ and \ escaped, and % doubled.
std::string citer_argument(const std::string& argument);

// The same argument written plainly when it holds no reserved character.
std::string argument_exec(const std::string& argument);

}  // namespace ostrel::plateforme_linux
