#pragma once

#include "linux/module_dynamique.h"
#include "linux/modules/entrees.h"
#include "plateforme/micro.h"

namespace ostrel::plateforme_linux {

// Audio capture from the PortAudio module (modules/entrees.h), loaded by the first dictation
// that opens the microphone; the desktop's settings programs.
class MicroLinux final : public plateforme::Micro {
 public:
  // A module that cannot be loaded gives a device whose configuration fails with the loader's text.
  std::unique_ptr<plateforme::PeripheriqueMicro> peripherique_defaut() override;
  void ouvrir_page_reglages(plateforme::PageReglages page) override;

 private:
  ModuleProgramme module_{MODULE_MICRO};
};

}  // namespace ostrel::plateforme_linux
