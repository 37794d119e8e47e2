#pragma once

#include <cstdint>
#include <string_view>

#include "plateforme/coquille.h"

namespace ostrel {

// What becomes of a navigation of the main window's main frame.
enum class DecisionNavigation {
  autoriser,  // the window loads it
  confier,    // a web or mail address: handed to the system's default handler, the window stays
  refuser,    // the window stays, nothing else happens
};

// Web and mail addresses (http, https, mailto): those the system's default handler receives
// when the window does not load them.
bool se_confie_au_systeme(std::string_view adresse);

// The navigation rule, first match wins: the built-in assets (asset scheme at the asset host),
// the dashboard (http or https on localhost at `port`, letter case aside, default ports
// counted), "about:blank"; other http, https and mailto addresses go to the system; anything
// else is refused. No effect of its own: the web process applies it too.
DecisionNavigation decider_navigation(std::string_view adresse, std::uint16_t port,
                                      const plateforme::OrigineRessources& ressources);

}  // namespace ostrel
