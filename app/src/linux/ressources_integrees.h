#pragma once

#include <optional>
#include <string>

namespace ostrel::plateforme_linux {

// The shell page, decoded from its Brotli form embedded in the executable.
std::optional<std::string> page_ecran();

// Installs the embedded application icon as the default icon of every window.
void installer_icone_par_defaut();

}  // namespace ostrel::plateforme_linux
