#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "commun/resultat.h"

namespace ostrel::plateforme {

// Sample formats as an audio layer reports them.
enum class FormatEchantillons { I8, I16, I32, I64, U8, U16, U32, U64, F32, F64 };

// A device's default input configuration, used unchanged; the buffer size stays the layer's.
struct ConfigurationMicro {
  std::uint16_t canaux = 0;
  std::uint32_t taux = 0;  // hertz
  FormatEchantillons format = FormatEchantillons::F32;
};

// One block of interleaved samples in the stream's format (streams are only built in these).
using BlocMicro = std::variant<std::span<const float>, std::span<const std::int16_t>, std::span<const std::uint16_t>>;

struct RappelsMicro {
  // On the audio layer's capture thread, for every block delivered.
  std::function<void(const BlocMicro&)> donnees;
  // On the capture thread too, for an error while the stream runs: its description.
  std::function<void(const std::string&)> erreur;
};

// The audio layer's own (English) descriptions of its failures.
inline constexpr std::string_view PERIPHERIQUE_DISPARU =
    "The requested device is no longer available. For example, it has been unplugged.";
inline constexpr std::string_view TYPE_DE_FLUX_REFUSE = "The requested stream type is not supported by the device.";
inline constexpr std::string_view CONFIGURATION_REFUSEE =
    "The requested stream configuration is not supported by the device.";
inline constexpr std::string_view ARGUMENT_INVALIDE =
    "The requested device does not support this capability (invalid argument)";
inline constexpr std::string_view IDENTIFIANTS_EPUISES = "Adding a new stream ID would cause an overflow";
inline constexpr std::string_view PERIPHERIQUE_DU_FLUX_DISPARU =
    "the device associated with the stream is no longer available";
inline std::string erreur_systeme(std::string_view description) {
  return "A backend-specific error has occurred: " + std::string(description);
}

// A built input stream. Releasing it stops the capture at once, without waiting for data that
// may never come, and releases the device.
class FluxMicro {
 public:
  virtual ~FluxMicro() = default;
  // Starts the capture; a failure carries the layer's description.
  virtual Resultat<void> demarrer() = 0;
};

// The default input device of the default host, as found when it was asked for.
class PeripheriqueMicro {
 public:
  virtual ~PeripheriqueMicro() = default;
  // Its default input configuration, or the layer's description of the failure.
  virtual Resultat<ConfigurationMicro> configuration() = 0;
  // An input stream in that configuration, not started yet, or the layer's description.
  virtual Resultat<std::unique_ptr<FluxMicro>> construire(const ConfigurationMicro& configuration,
                                                          RappelsMicro rappels) = 0;
};

enum class PageReglages { son, micro };

// Audio capture and the system's sound settings. Used by one dictation at a time.
class Micro {
 public:
  virtual ~Micro() = default;
  // The default input device, from a device list read afresh; nothing when there is none.
  virtual std::unique_ptr<PeripheriqueMicro> peripherique_defaut() = 0;
  // Opens the system's settings of sound, or of the microphone's privacy, where it has such a
  // page; never blocks; failures are ignored.
  virtual void ouvrir_page_reglages(PageReglages page) = 0;
};

}  // namespace ostrel::plateforme
