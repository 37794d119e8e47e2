#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "commun/resultat.h"
#include "commun/verrouille.h"
#include "plateforme/micro.h"

namespace ostrel {

// `tampon_audio`: mono float samples at the device's rate, appended by the capture thread and
// read by the dictation thread. It only grows while a dictation lasts.
using TamponAudio = Verrouille<std::vector<float>>;

// A running capture. Releasing `flux` stops the microphone; the buffer stays readable.
struct CaptureMicro {
  std::unique_ptr<plateforme::FluxMicro> flux;
  std::uint32_t taux = 0;
};

struct EchecMicro : Echec {
  // The page may then offer the microphone's privacy settings.
  bool reglages_micro = false;
};

// Opens the default microphone in its default configuration and appends everything it hears to
// `tampon`, mixed to mono.
Resultat<CaptureMicro, EchecMicro> ouvrir_micro(plateforme::Micro& micro, std::shared_ptr<TamponAudio> tampon);

// "son" and "micro" open the matching settings; any other name does nothing.
void ouvrir_reglages(plateforme::Micro& micro, std::string_view page);

}  // namespace ostrel
