#pragma once

#include "windows/moteur_fenetres.h"

namespace ostrel::plateforme_windows {

// The whole program on the calling thread (its main thread), its windows made by `moteur`: every
// Windows facility and the application built, the arguments read from the process's command line.
// Ends the process with the exit status (a start-up failure: a line on the error stream and a
// failure status) and never returns: the reader, watchdog and update threads may still be running
// on what it built. The program's resources (ostrel_ressources_windows) must be linked in.
[[noreturn]] void executer_programme(MoteurFenetres& moteur);

}  // namespace ostrel::plateforme_windows
