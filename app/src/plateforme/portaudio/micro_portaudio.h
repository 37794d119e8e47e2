#pragma once

#include <memory>

#include "plateforme/micro.h"

namespace ostrel::plateforme_commune {

// How many of the default device's input channels its stream is opened with: each system's
// policy, the only difference between them.
enum class CanauxEntree {
  // All of them: WASAPI's shared mode opens an endpoint only in the channel count of its own
  // format, which PortAudio reports as the device's maximum.
  du_peripherique,
  // At most two: ALSA's default device reaches a sound server, which reports dozens of channels
  // and mixes any source down to the count asked for.
  au_plus_deux,
};

// The default input device of PortAudio's default host (on Linux ALSA, whose default device
// reaches PulseAudio or PipeWire when one runs; on Windows WASAPI), from a PortAudio initialised afresh for each call,
// so that the device list is read again for each capture; nothing when there is none.
std::unique_ptr<plateforme::PeripheriqueMicro> peripherique_portaudio(CanauxEntree canaux);

}  // namespace ostrel::plateforme_commune
