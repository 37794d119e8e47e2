#pragma once

#include <WebView2.h>

namespace ostrel::plateforme_windows {

// What becomes of a window when one of its engine's processes failed.
enum class SuitePanne {
  rien,       // the engine recovers by itself (a frame's renderer shows its error page; GPU…)
  recharger,  // the main frame's renderer exited or hangs: the page is lost
  recreer,    // the browser process exited: the controller is closed, the page lost
};
SuitePanne suite_panne(COREWEBVIEW2_PROCESS_FAILED_KIND genre);

// Which process failed, ready to show.
const char* nom_processus(COREWEBVIEW2_PROCESS_FAILED_KIND genre);

}  // namespace ostrel::plateforme_windows
