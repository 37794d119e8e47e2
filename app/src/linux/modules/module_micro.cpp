// The module of audio capture: PortAudio's default input device.
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include "linux/modules/entrees.h"
#include "plateforme/portaudio/micro_portaudio.h"

namespace {

void taire_alsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA and JACK report every device they probe, and every server they cannot reach, on the
// error stream: the shell's error stream carries only its own diagnostics.
void taire_sondages() {
  static const bool fait = [] {
    snd_lib_error_set_handler(taire_alsa);
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    return true;
  }();
  (void)fait;
}

}  // namespace

extern "C" {
const char ostrel_version_module[] = OSTREL_VERSION;

ostrel::plateforme::PeripheriqueMicro* ostrel_peripherique_micro() {
  taire_sondages();
  using ostrel::plateforme_commune::CanauxEntree;
  return ostrel::plateforme_commune::peripherique_portaudio(CanauxEntree::au_plus_deux).release();
}
}
