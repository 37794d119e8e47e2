#pragma once

#include "plateforme/micro.h"

namespace ostrel::plateforme_linux {

// PortAudio's default host (ALSA, whose default device reaches PulseAudio or PipeWire when one
// runs), initialised afresh for each device asked for; the desktop's settings programs.
class MicroPortAudio final : public plateforme::Micro {
 public:
  std::unique_ptr<plateforme::PeripheriqueMicro> peripherique_defaut() override;
  void ouvrir_reglages(plateforme::PageReglages page) override;
};

}  // namespace ostrel::plateforme_linux
