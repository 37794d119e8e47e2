#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ostrel::plateforme_linux {

// Registers this executable, for the current user, as the handler of the given URL
// schemes: a desktop entry in the XDG data folder and the defaults in mimeapps.list.
// Returns the failure text, or nothing.
std::optional<std::string> enregistrer_gestionnaire_schemas(const std::string& identifiant,
                                                            const std::vector<std::string>& schemas);

}  // namespace ostrel::plateforme_linux
