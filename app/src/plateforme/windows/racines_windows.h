#pragma once

#include <string>

#include "commun/resultat.h"

namespace ostrel::plateforme_windows {

// The certificates of the current user's trusted root store (on Windows it includes the
// machine's), as PEM text: the authorities the HTTPS client (plateforme/curl) is given, so that
// curl checks the server's chain itself.
Resultat<std::string> racines_systeme();

}  // namespace ostrel::plateforme_windows
