#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/application.h"

namespace ostrel {

// Brings the main window forward: unminimised, shown, focused. No window: nothing.
void afficher_fenetre(Application& app);

// Second launch of the program.
void sur_instance(Application& app);

// URLs of a registered scheme were opened.
void sur_lien(Application& app, const std::vector<std::string>& adresses);

// Close request of a window: true lets it close. The main window only hides, unless a
// stop is under way.
bool sur_fenetre(Application& app, plateforme::Fenetre& fenetre);

// The system asked the application to exit without a status: the orderly stop.
void sur_demande_sortie(Application& app);

// Exact, case-sensitive "--cache" among the arguments.
bool demande_demarrage_cache(const std::vector<std::string>& arguments);

// The start-up step, on the UI thread. Returns the failure's description.
std::optional<std::string> preparer(Application& app, const std::vector<std::string>& arguments);

}  // namespace ostrel
