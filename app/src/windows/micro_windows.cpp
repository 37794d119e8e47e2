#include "windows/micro_windows.h"

#include <string>

#include "plateforme/portaudio/micro_portaudio.h"
#include "windows/ouvreur_windows.h"

namespace ostrel::plateforme_windows {

std::unique_ptr<plateforme::PeripheriqueMicro> MicroWindows::peripherique_defaut() {
  return plateforme_commune::peripherique_portaudio(plateforme_commune::CanauxEntree::du_peripherique);
}

void MicroWindows::ouvrir_page_reglages(plateforme::PageReglages page) {
  ouvreur_.ouvrir_adresse(std::string(adresse_reglages(page)));
}

}  // namespace ostrel::plateforme_windows
