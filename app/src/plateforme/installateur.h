#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ostrel::plateforme {

// A newer release as the updater's check describes it.
struct DescriptionMiseAJour {
  std::string version;
  std::string version_actuelle;
  std::optional<std::string> notes;
  std::string adresse_paquet;
  // Minisign signature of the package (base64 text of the signature file).
  std::string signature;
};

// The updater facility, configured with the release-signing public key.
class Installateur {
 public:
  virtual ~Installateur() = default;
  // Checks the package against its signature: the failure text, or nothing when it holds.
  virtual std::optional<std::string> verifier(std::span<const std::uint8_t> paquet,
                                              const std::string& signature) = 0;
  // Writes the package to a temporary place and starts it. May end this process; when it
  // returns, the failure text or nothing on success.
  virtual std::optional<std::string> installer(std::span<const std::uint8_t> paquet,
                                               const DescriptionMiseAJour& description) = 0;
  // Starts the application again with the same command line.
  virtual void redemarrer() = 0;
};

}  // namespace ostrel::plateforme
