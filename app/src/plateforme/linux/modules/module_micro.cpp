// The module of audio capture: PortAudio's default input device.
#include "plateforme/linux/micro_portaudio.h"
#include "plateforme/linux/modules/entrees.h"

extern "C" {
const char ostrel_version_module[] = OSTREL_VERSION;

ostrel::plateforme::PeripheriqueMicro* ostrel_peripherique_micro() {
  return ostrel::plateforme_linux::peripherique_portaudio().release();
}
}
