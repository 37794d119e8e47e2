#pragma once

#include <string>
#include <vector>

#include "commun/resultat.h"

namespace ostrel::plateforme_linux {

// Registers this executable, for the current user, as the handler of the given URL
// schemes: a desktop entry in the XDG data folder and the defaults in mimeapps.list.
Resultat<void> enregistrer_gestionnaire_schemas(const std::string& identifiant,
                                                const std::vector<std::string>& schemas);

}  // namespace ostrel::plateforme_linux
