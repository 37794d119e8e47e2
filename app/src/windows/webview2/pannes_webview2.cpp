#include "windows/webview2/pannes_webview2.h"

namespace ostrel::plateforme_windows {

SuitePanne suite_panne(COREWEBVIEW2_PROCESS_FAILED_KIND genre) {
  switch (genre) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED: return SuitePanne::recreer;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE: return SuitePanne::recharger;
    default: return SuitePanne::rien;
  }
}

const char* nom_processus(COREWEBVIEW2_PROCESS_FAILED_KIND genre) {
  switch (genre) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED: return "processus du navigateur";
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED: return "processus de rendu de la page";
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE: return "processus de rendu de la page bloqué";
    case COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED: return "processus de rendu d'un cadre";
    case COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED: return "processus graphique";
    default: return "processus auxiliaire";
  }
}

}  // namespace ostrel::plateforme_windows
