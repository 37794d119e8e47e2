#pragma once

#include <optional>
#include <string>

namespace ostrel {

// The address that shows a lost page of the main window again: the dashboard page it was on once
// the dashboard was reported ready (`pret`), otherwise `ecran`, the shell page with the last screen
// drawn.
std::string adresse_reprise(const std::optional<std::string>& adresse, bool pret, const std::string& ecran);

}  // namespace ostrel
