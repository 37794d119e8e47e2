#pragma once

#include <memory>

#include "plateforme/micro.h"
#include "plateforme/ouvreur.h"

namespace ostrel::plateforme_windows {

// Capture through PortAudio's WASAPI host (plateforme/portaudio), in the default endpoint's own
// channel count; the system's settings pages through the opener, which never blocks.
class MicroWindows final : public plateforme::Micro {
 public:
  explicit MicroWindows(plateforme::Ouvreur& ouvreur) : ouvreur_(ouvreur) {}
  std::unique_ptr<plateforme::PeripheriqueMicro> peripherique_defaut() override;
  void ouvrir_page_reglages(plateforme::PageReglages page) override;

 private:
  plateforme::Ouvreur& ouvreur_;
};

}  // namespace ostrel::plateforme_windows
