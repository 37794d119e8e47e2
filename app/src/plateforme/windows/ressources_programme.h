#pragma once

#include <optional>
#include <string>

#include "plateforme/windows/possession_windows.h"

namespace ostrel::plateforme_windows {

// The built-in shell page, decoded from the running program's resources (ressources/ostrel.rc.in);
// nothing when the program holds none or it does not decode.
std::optional<std::string> page_ecran_integree();

// The application icon of the running program at the system's icon size (SM_CXICON x SM_CYICON, a
// metric below 1 counting as 32): the windows' default icon. Empty when the program holds none.
Icone icone_programme();

}  // namespace ostrel::plateforme_windows
