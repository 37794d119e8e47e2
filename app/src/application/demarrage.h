#pragma once

#include <string>
#include <vector>

#include "application/application.h"
#include "application/commandes_page.h"
#include "commun/resultat.h"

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
void sur_demande_arret(Application& app);

// Exact, case-sensitive "--cache" among the arguments.
bool demande_demarrage_cache(const std::vector<std::string>& arguments);

// The start-up step, on the UI thread.
Resultat<void> preparer(Application& app, const std::vector<std::string>& arguments);

// The shell's handlers for `app`: the start-up step with the launch's `arguments`, the second
// launch, the close request, the exit request and the page calls, which `commandes` serve (it
// outlives the handlers). The report of a start-up failure is the platform's own.
plateforme::GestionnairesApplication gestionnaires_application(Application& app, const CommandesPage& commandes,
                                                               std::vector<std::string> arguments);

}  // namespace ostrel
