#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plateforme/coquille.h"
#include "plateforme/ouvreur.h"

namespace ostrel {

// A dashboard page: scheme "http" or "https" on the host "localhost", whatever the port.
bool est_tableau(std::string_view adresse);

// "http://localhost:" + port + "/".
std::string adresse_tableau(std::uint16_t port);

// Loads the address in the main window when both exist; otherwise does nothing.
// Neither shows nor focuses the window. Any thread.
void naviguer(plateforme::Coquille& coquille, const std::string& adresse);

// Whether the main window may load this address (true) or stays where it is (false).
// Web and mail addresses that it may not load are handed to the system's default handler.
bool autoriser_navigation(std::string_view adresse, std::uint16_t port, const plateforme::OrigineRessources& ressources,
                          plateforme::Ouvreur& ouvreur);

// A page asked for a new window: web and mail addresses go to the system's default handler,
// anything else is dropped. The one window never opens another.
void confier_nouvelle_fenetre(const std::string& adresse, plateforme::Ouvreur& ouvreur);

// The script run at the start of every main-frame document: on dashboard pages served on
// `port`, defines window.ostrel.dictee.postMessage over the invoke bridge found under
// window[configuration::NOM_PONT_INVOCATION], and keeps links and pop-ups in the one window.
std::string script_pont(std::uint16_t port);

}  // namespace ostrel
