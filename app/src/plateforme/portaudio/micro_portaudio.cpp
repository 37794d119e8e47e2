#include "plateforme/portaudio/micro_portaudio.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>

namespace ostrel::plateforme_commune {
namespace {

using namespace plateforme;

// One PortAudio initialisation, so that the device list is read again for each capture; the
// device object and its stream share it.
class Session {
 public:
  Session() : initialisee_(Pa_Initialize() == paNoError) {}
  ~Session() {
    if (initialisee_) Pa_Terminate();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  bool initialisee() const { return initialisee_; }

 private:
  bool initialisee_;
};

std::string description(PaError erreur) {
  if (erreur == paUnanticipatedHostError) {
    const PaHostErrorInfo* hote = Pa_GetLastHostErrorInfo();
    if (hote && hote->errorText && *hote->errorText) return erreur_systeme(hote->errorText);
  }
  return erreur_systeme(Pa_GetErrorText(erreur));
}

std::string description_construction(PaError erreur) {
  switch (erreur) {
    case paDeviceUnavailable: return std::string(PERIPHERIQUE_DISPARU);
    case paInvalidChannelCount:
    case paInvalidSampleRate:
    case paSampleFormatNotSupported: return std::string(CONFIGURATION_REFUSEE);
    case paInvalidDevice:
    case paInvalidFlag:
    case paBadIODeviceCombination: return std::string(ARGUMENT_INVALIDE);
    default: return description(erreur);
  }
}

class FluxPortAudio final : public FluxMicro {
 public:
  FluxPortAudio(std::shared_ptr<Session> session, int canaux, RappelsMicro rappels)
      : session_(std::move(session)), canaux_(static_cast<unsigned long>(canaux)), rappels_(std::move(rappels)) {}

  ~FluxPortAudio() override {
    if (!flux_) return;
    arret_.store(true);
    // A stop would wait for buffers that a stalled device may never deliver.
    Pa_AbortStream(flux_);
    Pa_CloseStream(flux_);
  }

  PaError ouvrir(PaDeviceIndex peripherique, const ConfigurationMicro& configuration, PaSampleFormat format) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(peripherique);
    const PaStreamParameters entree{peripherique, static_cast<int>(canaux_), format,
                                    info ? info->defaultLowInputLatency : 0.0, nullptr};
    PaStreamCallback* rappel =
        format == paFloat32 ? &FluxPortAudio::recevoir<float> : &FluxPortAudio::recevoir<std::int16_t>;
    PaError erreur = Pa_OpenStream(&flux_, &entree, nullptr, configuration.taux, paFramesPerBufferUnspecified, paNoFlag,
                                   rappel, this);
    if (erreur != paNoError) {
      flux_ = nullptr;
      return erreur;
    }
    Pa_SetStreamFinishedCallback(flux_, &FluxPortAudio::fini);
    return paNoError;
  }

  Resultat<void> demarrer() override {
    const PaError erreur = Pa_StartStream(flux_);
    if (erreur == paNoError) return {};
    if (erreur == paDeviceUnavailable) return Echec{std::string(PERIPHERIQUE_DU_FLUX_DISPARU)};
    return Echec{description(erreur)};
  }

 private:
  template <typename T>
  static int recevoir(const void* entree, void*, unsigned long trames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags drapeaux, void* donnees) {
    auto* flux = static_cast<FluxPortAudio*>(donnees);
    if (drapeaux & paInputOverflow) flux->rappels_.erreur(erreur_systeme("input overflow, samples were lost"));
    if (entree) flux->rappels_.donnees(std::span(static_cast<const T*>(entree), trames * flux->canaux_));
    return paContinue;
  }

  // The stream ended without being asked to: its device went away.
  static void fini(void* donnees) {
    auto* flux = static_cast<FluxPortAudio*>(donnees);
    if (!flux->arret_.load()) flux->rappels_.erreur(std::string(PERIPHERIQUE_DU_FLUX_DISPARU));
  }

  std::shared_ptr<Session> session_;
  unsigned long canaux_;
  RappelsMicro rappels_;
  PaStream* flux_ = nullptr;
  std::atomic<bool> arret_{false};
};

class PeripheriquePortAudio final : public PeripheriqueMicro {
 public:
  PeripheriquePortAudio(std::shared_ptr<Session> session, PaDeviceIndex index, CanauxEntree canaux)
      : session_(std::move(session)), index_(index), canaux_(canaux) {}

  Resultat<ConfigurationMicro> configuration() override {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index_);
    if (!info) return Echec{std::string(PERIPHERIQUE_DISPARU)};
    if (info->maxInputChannels <= 0) return Echec{std::string(TYPE_DE_FLUX_REFUSE)};
    if (info->defaultSampleRate < 1.0 || info->defaultSampleRate > 1e6) return Echec{std::string(TYPE_DE_FLUX_REFUSE)};
    // PortAudio converts from the device's own sample format to float.
    const int canaux =
        canaux_ == CanauxEntree::au_plus_deux ? std::min(info->maxInputChannels, 2) : info->maxInputChannels;
    return ConfigurationMicro{static_cast<std::uint16_t>(canaux), static_cast<std::uint32_t>(info->defaultSampleRate),
                              FormatEchantillons::F32};
  }

  Resultat<std::unique_ptr<FluxMicro>> construire(const ConfigurationMicro& configuration,
                                                  RappelsMicro rappels) override {
    PaSampleFormat format = 0;
    if (configuration.format == FormatEchantillons::F32) format = paFloat32;
    if (configuration.format == FormatEchantillons::I16) format = paInt16;
    if (format == 0 || configuration.canaux == 0) return Echec{std::string(CONFIGURATION_REFUSEE)};
    auto flux = std::make_unique<FluxPortAudio>(session_, configuration.canaux, std::move(rappels));
    const PaError erreur = flux->ouvrir(index_, configuration, format);
    if (erreur != paNoError) return Echec{description_construction(erreur)};
    return flux;
  }

 private:
  std::shared_ptr<Session> session_;
  PaDeviceIndex index_;
  CanauxEntree canaux_;
};

}  // namespace

std::unique_ptr<PeripheriqueMicro> peripherique_portaudio(CanauxEntree canaux) {
  auto session = std::make_shared<Session>();
  if (!session->initialisee()) return nullptr;
  const PaDeviceIndex index = Pa_GetDefaultInputDevice();
  if (index == paNoDevice) return nullptr;
  return std::make_unique<PeripheriquePortAudio>(std::move(session), index, canaux);
}

}  // namespace ostrel::plateforme_commune
