#pragma once

#include <functional>

namespace ostrel::plateforme_linux {

// SIGTERM, SIGINT and SIGHUP become calls of `sur_arret` on the UI thread, for the rest of
// the process's life: the system's way of asking for an exit without a status.
void relayer_signaux_arret(std::function<void()> sur_arret);

}  // namespace ostrel::plateforme_linux
