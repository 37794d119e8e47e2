#pragma once

#include <memory>

#include "plateforme/micro.h"

namespace ostrel::plateforme_commune {

// The default input device of PortAudio's default host (on Linux ALSA, whose default device
// reaches PulseAudio or PipeWire when one runs; on Windows WASAPI), from a PortAudio initialised afresh for each call, so
// that the device list is read again for each capture; nothing when there is none.
std::unique_ptr<plateforme::PeripheriqueMicro> peripherique_portaudio();

}  // namespace ostrel::plateforme_commune
